## vesk_large killed with SIGKILL at 10 random moments, in a fresh octave-cli
## as a user's job is, then started again: every file under a final name is
## at every moment byte for byte the file of a run never stopped (none is
## there before it is complete), and the resumed run ends with the same
## bytes in every file and no state left. Each of 5 rounds kills a fresh
## run, then the run that resumes it, then resumes here.
## Run with run_suite ("large_kill_suite.m").

%!function same_files (output, fresh, partial_ok)
%!  ## Every file in OUTPUT is FRESH's file of that name, byte for byte; with
%!  ## PARTIAL_OK, files may be missing and the state folder may be there.
%!  listing = dir (output);
%!  names = {listing(! [listing.isdir]).name};
%!  for name = names
%!    [status, text] = system (sprintf ("cmp '%s' '%s'", fullfile (output, name{1}), fullfile (fresh, name{1})));
%!    assert (status, 0, [name{1} ": " text]);
%!  endfor
%!  if (! partial_ok)
%!    listing = dir (fresh);
%!    assert (sort (names), sort ({listing(! [listing.isdir]).name}));
%!    assert (numel (dir (output)), numel (dir (fresh)));
%!  endif
%!endfunction

%!test
%! warning ("off", "all");
%! large_setup ();
%! folder = tempname ();
%! mkdir (folder);
%! unwind_protect
%!   camera = photograph ("camera.png");
%!   img = uint16 (repmat (camera, 3, 2)(1:1200, 1:1000)) * 257 + uint16 (mod (reshape (0:1199999, 1200, 1000), 251));
%!   file = large_write (folder, "kill", img, "vips", "--tile --tile-width 64 --tile-height 64 --compression deflate");
%!   options = "'BlockSize', [64 64], 'TileSize', [32 32], 'Kinds', {'double', 'uint8'}, 'Progress', false";
%!   script = fullfile (folder, "run.m");
%!   fid = fopen (script, "w");
%!   fprintf (fid, "addpath ('%s');\n", getenv ("VESK_FUNCTIONS_DIR"));
%!   fprintf (fid, "vesk_large ('%s', getenv ('LARGE_OUT'), %s);\n", file, options);
%!   fclose (fid);
%!   octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!   arguments = {"--no-gui", "--norc", "--quiet", script};
%!   fresh = fullfile (folder, "fresh");
%!   setenv ("LARGE_OUT", fresh);
%!   started = tic ();
%!   assert (system (sprintf ("'%s' %s", octave, strjoin (arguments, " "))), 0);
%!   whole = toc (started);
%!   output = fullfile (folder, "killed");
%!   setenv ("LARGE_OUT", output);
%!   rand ("state", 20261213);
%!   moments = rand (10, 1) * whole;
%!   midway = 0;
%!   for round = 1:5
%!     remove_folder (output);
%!     for kill_in_round = 1:2
%!       [in, out, pid] = popen2 (octave, arguments);
%!       pause (moments(2 * round + kill_in_round - 2));
%!       kill (pid, 9);
%!       waitpid (pid);
%!       fclose (in);
%!       fclose (out);
%!       same_files (output, fresh, true);
%!       midway += isfolder (fullfile (output, ".kill.vesk_large"));
%!     endfor
%!     eval (sprintf ("vesk_large (file, output, %s);", options));
%!     same_files (output, fresh, false);
%!   endfor
%!   printf ("large_kill_suite: a run takes %.2f s; killed at %s s; %d of 10 kills left the run midway\n",
%!           whole, mat2str (moments', 2), midway);
%! unwind_protect_cleanup
%!   remove_folder (folder);
%! end_unwind_protect
