## vesk_large_array.sh through a real one-node Slurm cluster: one image in 4
## shares, two job arrays, the second after the first has ended well; a
## task of the first array requeued while it runs, and one of the second;
## the outputs byte for byte those of one process, no state left; the two
## arrays submitted again after the end change nothing. Runs under
## testing/slurm/with_slurm.sh (SLURM_CONF, VESK_SLURM_DIR).
## Run with run_suite ("large_slurm_suite.m").

%!function printed = run (command)
%!  [status, printed] = system (command);
%!  assert (status, 0, sprintf ("%s\n%s", command, printed));
%!endfunction

%!function quoted = sh (text)
%!  quoted = ["'" strrep(text, "'", "'\\''") "'"];
%!endfunction

%!function wait_for_queue ()
%!  for tries = 1:2400
%!    if (isempty (strtrim (run ("squeue -h -o %i"))))
%!      return;
%!    endif
%!    pause (0.25);
%!  endfor
%!  error ("jobs still queued after 10 minutes:\n%s", run ("squeue"));
%!endfunction

%!function state = task_state (job, k)
%!  state = regexp (run (sprintf ("scontrol show job %s_%d", job, k)), 'JobState=(\S+)', "tokens", "once"){1};
%!endfunction

## Waits until task K of JOB runs, then requeues it.
%!function requeue_running (job, k)
%!  for tries = 1:1200
%!    if (strcmp (task_state (job, k), "RUNNING"))
%!      run (sprintf ("scontrol requeue %s_%d", job, k));
%!      return;
%!    endif
%!    pause (0.05);
%!  endfor
%!  error ("task %s_%d never ran", job, k);
%!endfunction

## Submits both arrays; their ids.
%!function [first, second] = submit (file, out, options)
%!  logs = fullfile (fileparts (out), "logs");
%!  mkdir (logs);
%!  functions = getenv ("VESK_FUNCTIONS_DIR");
%!  ids = run (sprintf ("cd %s && VESK_PATH=%s VESK_LARGE_OPTIONS=%s bash %s %s %s 4 --output=%s",
%!                      sh (fileparts (out)), sh (functions), sh (options),
%!                      sh (fullfile (functions, "vesk_large_array.sh")), sh (file), sh (out),
%!                      sh (fullfile (logs, "%A_%a.out"))));
%!  ids = strsplit (strtrim (ids), " ");
%!  [first, second] = ids{:};
%!endfunction

%!function check_exit_codes (job, out)
%!  shown = run (sprintf ("scontrol show job %s", job));
%!  codes = regexp (shown, 'ExitCode=\S+', "match");
%!  if (numel (codes) != 4 || ! all (strcmp (codes, "ExitCode=0:0")))
%!    logs = dir (fullfile (fileparts (out), "logs", "*.out"));
%!    texts = cellfun (@(name) fileread (fullfile (fileparts (out), "logs", name)), {logs.name},
%!                     "UniformOutput", false);
%!    error ("job %s: %s\n%s", job, strjoin (codes, " "), strjoin (texts, "\n"));
%!  endif
%!endfunction

## Each file's name, size and modification time (ns), and whether all equal
## the serial run's byte for byte.
%!function stamps = same_as_serial (out, serial)
%!  listing = dir (serial);
%!  names = {listing(! [listing.isdir]).name};
%!  here = dir (out);
%!  assert (sort ({here(! ismember ({here.name}, {".", ".."})).name}), sort (names));
%!  stamps = "";
%!  for name = names
%!    run (sprintf ("cmp %s %s", sh (fullfile (out, name{1})), sh (fullfile (serial, name{1}))));
%!    stamps = [stamps run(sprintf("stat -c '%%n %%s %%.9Y' %s", sh (fullfile (out, name{1}))))];
%!  endfor
%!endfunction

%!test
%! warning ("off", "all");
%! large_setup ();
%! root = getenv ("VESK_SLURM_DIR");
%! assert (! isempty (root), "run under testing/slurm/with_slurm.sh");
%! camera = photograph ("camera.png");
%! img = uint16 (repmat (camera, 4, 4)(1:2000, 1:1900)) * 257 + uint16 (mod (reshape (0:1900*2000-1, 2000, 1900), 241));
%! file = large_write (root, "slide", img, "vips", "--tile --tile-width 128 --tile-height 128 --compression deflate --bigtiff");
%! options = "'BlockSize', [64 128], 'TileSize', [64 64], 'Kinds', {'double', 'uint8'}";
%! serial = fullfile (root, "serial");
%! eval (sprintf ("vesk_large (file, serial, 'Progress', false, %s);", options));
%!
%! out = fullfile (root, "cluster", "out");
%! mkdir (fileparts (out));
%! [first, second] = submit (file, out, options);
%! requeue_running (first, 2);
%! requeue_running (second, 3);
%! wait_for_queue ();
%! check_exit_codes (first, out);
%! check_exit_codes (second, out);
%! for job = {first, second}
%!   shown = run (sprintf ("scontrol show job %s_%d", job{1}, 2 + strcmp (job{1}, second)));
%!   assert (regexp (shown, 'Restarts=(\d+)', "tokens", "once"){1}, "1");
%! endfor
%! stamps = same_as_serial (out, serial);
%!
%! ## Submitted again: every task finds the run complete.
%! [first, second] = submit (file, out, options);
%! wait_for_queue ();
%! check_exit_codes (first, out);
%! check_exit_codes (second, out);
%! assert (same_as_serial (out, serial), stamps);
