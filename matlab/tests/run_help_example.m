## PRINTED = run_help_example (NAME[, HEADING]): runs the example of NAME's
## help text as written, in an empty temporary folder (a user's folder holds
## no file of the project), with invisible figures; the example is the text
## under the line HEADING (a regular expression; default "Example:") up to
## the next empty line. PRINTED: what it printed.
function printed = run_help_example (name, heading)
  if (nargin < 2)
    heading = "Example:";
  endif
  example = regexp (get_help_text (name), [heading '\n(.*?)\n\s*\n'], "tokens", "once");
  assert (! isempty (example), "%s: the help text has no example", name);
  folder = tempname ();
  mkdir (folder);
  here = pwd ();
  warning ("off", "Octave:gnuplot-graphics");
  graphics_toolkit ("gnuplot");
  visible = get (0, "defaultfigurevisible");
  set (0, "defaultfigurevisible", "off");
  unwind_protect
    cd (folder);
    printed = evalc (example{1});
  unwind_protect_cleanup
    cd (here);
    close all;
    set (0, "defaultfigurevisible", visible);
    confirm_recursive_rmdir (false, "local");
    rmdir (folder, "s");
  end_unwind_protect
endfunction
