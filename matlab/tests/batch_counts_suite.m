## vesk_batch with Counts 'batch': one contrast table over the whole batch.
## A folder of PNG images (grey, colour, 16-bit) and a TIFF stack of uint8
## and uint16 pages (joined by libtiff's tiffcp): the sums returned are the
## pages' counts summed by hand; every row is the bits of the plain calls
## against those sums, and the bits of the one call on all pages put
## together; serially, on 2 workers, in shares merged, resumed after a
## finished run, after a kill and after the batch changed.
## Run with run_suite ("batch_counts_suite.m").

## FILES written into FOLDER: each row of LIST a file and its pages (a cell
## array), one page written with imwrite, several joined with tiffcp.
%!function write_files (folder, list)
%!  for k = 1:rows (list)
%!    file = fullfile (folder, list{k, 1});
%!    pages = list{k, 2};
%!    if (numel (pages) == 1)
%!      imwrite (pages{1}, file);
%!      continue;
%!    endif
%!    parts = cell (1, numel (pages));
%!    for p = 1:numel (pages)
%!      parts{p} = sprintf ("%s.page%d.tif", file, p);
%!      imwrite (pages{p}, parts{p});
%!    endfor
%!    [status, output] = system (sprintf ("tiffcp %s '%s'", sprintf ("'%s' ", parts{:}), file));
%!    delete (parts{:});
%!    assert (status == 0, "tiffcp: %s", output);
%!  endfor
%!endfunction

## The grey image of every page of FILES, in the batch's row order: the
## file, its page (0 for a file of one image) and the image.
%!function pages = grey_pages (files)
%!  pages = cell (0, 3);
%!  for k = 1:numel (files)
%!    count = numel (imfinfo (files{k}));
%!    for p = 1:count
%!      img = imread (files{k}, p);
%!      if (size (img, 3) == 3)
%!        img = rgb2gray (img);
%!      endif
%!      pages(end + 1, :) = {files{k}, p * (count > 1), img};
%!    endfor
%!  endfor
%!endfunction

## The level counts of PAGES summed by hand, Vesk's and Vesk2's.
%!function counts = hand_counts (pages)
%!  counts = struct ("vesk", zeros (256, 1), "vesk2", zeros (256, 1));
%!  for k = 1:rows (pages)
%!    counts.vesk += Vesk (pages{k, 3}, "counts");
%!    counts.vesk2 += Vesk2 (pages{k, 3}, "counts");
%!  endfor
%!endfunction

## The rows a user gets with a loop over PAGES (from grey_pages): Vesk
## (page, COUNTS.vesk), Vesk2 (page, COUNTS.vesk2), the maps kept.
%!function want = plain_rows (pages, counts)
%!  want = struct ("file", {}, "page", {}, "distribution", {}, "level", {}, "size", {},
%!                 "class", {}, "errorIdentifier", {}, "errorMessage", {}, "counts", {},
%!                 "map", {}, "signedMap", {});
%!  for k = 1:rows (pages)
%!    row = struct ("file", pages{k, 1}, "page", [], "size", size (imread (pages{k, 1}, max (1, pages{k, 2}))),
%!                  "class", class (pages{k, 3}), "errorIdentifier", "", "errorMessage", "",
%!                  "counts", "batch");
%!    if (pages{k, 2} > 0)
%!      row.page = pages{k, 2};
%!    endif
%!    [row.map, row.distribution] = Vesk (pages{k, 3}, counts.vesk);
%!    [row.signedMap, row.level] = Vesk2 (pages{k, 3}, counts.vesk2);
%!    want(end + 1, 1) = orderfields (row, want);
%!  endfor
%!endfunction

## The one call on all PAGES put together: each page as the double the
## plug-ins read its class as (Vesk: grey levels, Vesk2: intensities), one
## column after the other. MAPS and SIGNED: each page's part of the whole
## maps; WHOLE: the whole's distribution, level and counts.
%!function [maps, signed, whole] = whole_call (pages)
%!  levels = cell (rows (pages), 1);
%!  intensities = levels;
%!  for k = 1:rows (pages)
%!    img = double (pages{k, 3}(:));
%!    switch (class (pages{k, 3}))
%!      case "uint8"
%!        levels{k} = img;
%!        intensities{k} = img / 255;
%!      case "uint16"
%!        levels{k} = round (img / 257);
%!        intensities{k} = img / 65535;
%!      otherwise
%!        error ("no page of class %s expected", class (pages{k, 3}));
%!    endswitch
%!  endfor
%!  [map, distribution] = Vesk (vertcat (levels{:}));
%!  [signedMap, level] = Vesk2 (vertcat (intensities{:}));
%!  whole = struct ("distribution", distribution, "level", level,
%!                  "vesk", Vesk (vertcat (levels{:}), "counts"),
%!                  "vesk2", Vesk2 (vertcat (intensities{:}), "counts"));
%!  maps = cell (rows (pages), 1);
%!  signed = maps;
%!  at = 0;
%!  for k = 1:rows (pages)
%!    n = numel (pages{k, 3});
%!    maps{k} = reshape (map(at + (1:n)), size (pages{k, 3}));
%!    signed{k} = reshape (signedMap(at + (1:n)), size (pages{k, 3}));
%!    at += n;
%!  endfor
%!endfunction

## RESULTS (with maps) and COUNTS of a batch over PAGES, against the whole
## call: the same counts, each row's maps its part of the whole maps, the
## distributions summing to the whole's, the whole's level everywhere.
%!function assert_whole (results, counts, pages, what)
%!  [maps, signed, whole] = whole_call (pages);
%!  assert_same_bits (counts.Vesk, whole.vesk, [what " Vesk counts"]);
%!  assert_same_bits (counts.Vesk2, whole.vesk2, [what " Vesk2 counts"]);
%!  assert (numel (results), rows (pages));
%!  for k = 1:numel (results)
%!    at = sprintf ("%s, row %d", what, k);
%!    assert_same_bits (results(k).map, maps{k}, [at " map"]);
%!    assert_same_bits (results(k).signedMap, signed{k}, [at " signedMap"]);
%!    assert_same_bits (results(k).distribution(101), whole.distribution(101), [at " distribution(101)"]);
%!    assert_same_bits (results(k).level, whole.level, [at " level"]);
%!  endfor
%!  assert_same_bits (sum ([results.distribution](1:100, :), 2), whole.distribution(1:100),
%!                    [what " distributions summed"]);
%!endfunction

## The files under FOLDER/SUB and their inodes. A file vesk_batch writes
## again is renamed over the old one while that still exists, so it has
## another inode than before; one not written again keeps its inode.
%!function files = written (folder, sub)
%!  listed = dir (fullfile (folder, sub, "*.*"));
%!  files.names = sort ({listed(! [listed.isdir]).name});
%!  files.inodes = cellfun (@(name) stat (fullfile (folder, sub, name)).ino, files.names);
%!  files.folder = fullfile (folder, sub);
%!endfunction

## Of the files BEFORE (from written), exactly the AGAIN ones were written
## again (none for []); NOW, the files as they are now.
%!function now = assert_written_again (before, again, what)
%!  now = written (before.folder, "");
%!  kept = ismember (before.names, now.names);
%!  assert (all (kept), "%s: %s gone", what, strjoin (before.names(! kept)));
%!  [~, at] = ismember (before.names, now.names);
%!  changed = before.names(now.inodes(at) != before.inodes);
%!  assert (isequal (sort (changed), sort (again(:)')) || (isempty (changed) && isempty (again)),
%!          "%s: written again %s, expected %s", what, strjoin (changed), strjoin (again));
%!endfunction

## The names of the done/ records of the rows ROWS of a batch into FOLDER.
%!function names = first_names (folder, rows)
%!  names = cell (1, numel (rows));
%!  for k = 1:numel (rows)
%!    [~, names{k}] = fileparts (rows(k).file);
%!    if (! isempty (rows(k).page))
%!      names{k} = sprintf ("%s_p%04d", names{k}, rows(k).page);
%!    endif
%!    names{k} = [names{k} ".mat"];
%!  endfor
%!  names = sort (names);
%!endfunction

%!function names = partial_files (folder)
%!  [~, listed] = system (sprintf ("find '%s' -name '*.vesk-partial-*'", folder));
%!  names = strsplit (strtrim (listed), "\n");
%!  names = names(! cellfun ("isempty", names));
%!endfunction

%!shared folder, files, pages, counts, want, options
%! warning ("off", "all");
%! folder = tempname ();
%! mkdir (folder);
%! camera = photograph ("camera.png");
%! astronaut = photograph ("astronaut.png");
%! ramp = uint16 (mod (reshape (0:150*200-1, 150, 200), 4099));
%! write_files (folder, {
%!   "a_grey.png",   {camera(1:120, 1:160)}
%!   "b_colour.png", {astronaut(101:180, 51:200, :)}
%!   "c_deep.png",   {uint16(camera(201:300, 1:90)) * 257 - uint16(mod(0:99, 200))'}
%!   "d_stack.tif",  {camera(301:400, 101:250), uint16(camera(1:150, 201:400)) * 200 + ramp, ...
%!                    255 - camera(1:90, 1:90), ramp * 16}
%! });
%! files = sort (cellfun (@(name) fullfile (folder, name),
%!                        {"a_grey.png"; "b_colour.png"; "c_deep.png"; "d_stack.tif"},
%!                        "UniformOutput", false));
%! pages = grey_pages (files);
%! counts = hand_counts (pages);
%! want = plain_rows (pages, counts);
%! options = {"Counts", "batch", "Progress", false, "ReturnMaps", true};

## The folder is what the tests mean: a stack of uint8 and uint16 pages
## beside 16-bit and colour images.
%!test
%! assert ({want.class}, {"uint8", "uint8", "uint16", "uint8", "uint16", "uint8", "uint16"});
%! assert ([want(4:7).page], 1:4);
%! assert (size (want(2).size), [1 3]);

## The sums returned are the pages' counts summed by hand; every row is the
## plain call on its page against them, and its part of the one call on all
## pages together; serially and on 2 workers alike. counts.mat holds the
## sums and the files, counts/NAME.mat each file's own; the maps on disk are
## those returned; rows and table say 'batch', and the table reads back.
%!test
%! for workers = [1 2]
%!   output = tempname ();
%!   table = [output ".csv"];
%!   what = sprintf ("%d workers", workers);
%!   unwind_protect
%!     [results, got] = vesk_batch (folder, options{:}, "Workers", workers, "OutputFolder", output,
%!                                  "CsvFile", table);
%!     assert (fieldnames (got), {"Vesk"; "Vesk2"});
%!     assert_same_bits (got.Vesk, counts.vesk, [what " Vesk counts"]);
%!     assert_same_bits (got.Vesk2, counts.vesk2, [what " Vesk2 counts"]);
%!     assert_same_rows (results, want, what);
%!     assert_whole (results, got, pages, what);
%!     saved = load (fullfile (output, "counts.mat"));
%!     assert (saved.files, files);
%!     assert_same_bits (saved.Vesk, counts.vesk, [what " counts.mat"]);
%!     assert_same_bits (saved.Vesk2, counts.vesk2, [what " counts.mat"]);
%!     for k = 1:numel (files)
%!       [~, stem] = fileparts (files{k});
%!       own = hand_counts (pages(strcmp (pages(:, 1), files{k}), :));
%!       saved = load (fullfile (output, "counts", [stem ".mat"]));
%!       assert_same_bits (saved.vesk, own.vesk, [what " counts of " stem]);
%!       assert_same_bits (saved.vesk2, own.vesk2, [what " counts of " stem]);
%!     endfor
%!     for k = 1:numel (results)
%!       saved = load (results(k).outputFiles{1});
%!       assert_same_bits (saved.map, want(k).map, sprintf ("%s, row %d saved map", what, k));
%!       assert_same_bits (saved.signedMap, want(k).signedMap, sprintf ("%s, row %d saved", what, k));
%!     endfor
%!     text = fileread (table);
%!     header = strsplit (text(1:find (text == "\n", 1) - 1), ",");
%!     assert (header(1:4), {"file", "page", "counts", "class"});
%!     merged = vesk_batch_merge (table);
%!     assert_same_rows (merged, want, [what " table read back"], fieldnames (merged));
%!   unwind_protect_cleanup
%!     remove_folder (output);
%!     delete (table);
%!   end_unwind_protect
%! endfor

## Two shares into one OutputFolder: each counts every file and returns the
## sums of the whole batch; their rows merged (tables or results) are the
## rows of one run; the maps on disk are one run's.
%!test
%! output = tempname ();
%! table = [output ".csv"];
%! unwind_protect
%!   shares = cell (1, 2);
%!   for k = 1:2
%!     [shares{k}, got] = vesk_batch (folder, options{:}, "Shard", [k 2], "OutputFolder", output,
%!                                    "CsvFile", table);
%!     assert_same_bits (got.Vesk, counts.vesk, sprintf ("share %d Vesk counts", k));
%!     assert_same_bits (got.Vesk2, counts.vesk2, sprintf ("share %d Vesk2 counts", k));
%!   endfor
%!   [merged, missing] = vesk_batch_merge ([output ".shard-*-of-2.csv"], "Files", folder);
%!   assert (missing, cell (0, 1));
%!   assert_same_rows (merged, want, "shares' tables merged", fieldnames (merged));
%!   merged = vesk_batch_merge (shares);
%!   assert_same_rows (merged, want, "shares' results merged", fieldnames (merged));
%!   for k = 1:numel (want)
%!     [~, stem] = fileparts (want(k).file);
%!     if (! isempty (want(k).page))
%!       stem = sprintf ("%s_p%04d", stem, want(k).page);
%!     endif
%!     saved = load (fullfile (output, [stem ".mat"]));
%!     assert_same_bits (saved.map, want(k).map, [stem " saved map"]);
%!     assert_same_bits (saved.signedMap, want(k).signedMap, [stem " saved signedMap"]);
%!   endfor
%! unwind_protect_cleanup
%!   remove_folder (output);
%!   delete ([output ".shard-1-of-2.csv"], [output ".shard-2-of-2.csv"]);
%! end_unwind_protect

## Resume after a finished run reads every row and every file's counts back
## (none of their records written again), the same bits, and removes the
## temporaries of counts.mat and counts/ a run stopped midway left. A file
## added to the batch changes the sums: its counts are made, the others'
## read back, and every map is made again against the new sums; the file
## removed again, the sums and maps are the first ones again; a file
## changed, only its counts are made again, every map too. Counts 'image'
## into that folder makes every map again, against each image's counts.
%!test
%! copy = tempname ();
%! output = tempname ();
%! unwind_protect
%!   mkdir (copy);
%!   copyfile (fullfile (folder, "*"), copy);
%!   mine = strrep (files, folder, copy);
%!   first = plain_rows (grey_pages (mine), counts);
%!   run = @() vesk_batch (copy, options{:}, "OutputFolder", output, "Resume", true);
%!   [results, got] = run ();
%!   assert_same_rows (results, first, "first run");
%!   done = written (output, "done");
%!   counted = written (output, "counts");
%!   assert (numel (done.names), numel (first));
%!   assert (numel (counted.names), numel (files));
%!   [results, got] = run ();
%!   assert_same_rows (results, first, "resumed");
%!   assert_same_bits (got.Vesk, counts.vesk, "resumed Vesk counts");
%!   assert_same_bits (got.Vesk2, counts.vesk2, "resumed Vesk2 counts");
%!   done = assert_written_again (done, {}, "resumed: done/");
%!   counted = assert_written_again (counted, {}, "resumed: counts/");
%!   strays = {fullfile(output, "counts.vesk-partial-99999.mat"),
%!             fullfile(output, "counts", "a_grey.vesk-partial-99999.mat")};
%!   cellfun (@(stray) copyfile (fullfile (output, "counts.mat"), stray), strays);
%!   run ();
%!   assert (isempty (partial_files (output)), strjoin (partial_files (output)));
%!   counted = assert_written_again (counted, {}, "strays: counts/");
%!
%!   added = fullfile (copy, "e_added.png");
%!   imwrite (uint16 (photograph ("camera.png")(1:70, 1:80)) * 99, added);
%!   grown = grey_pages (sort ([mine; {added}]));
%!   more = hand_counts (grown);
%!   assert (! isequal (more.vesk, counts.vesk) && ! isequal (more.vesk2, counts.vesk2));
%!   [results, got] = run ();
%!   assert_same_bits (got.Vesk, more.vesk, "grown Vesk counts");
%!   assert_same_bits (got.Vesk2, more.vesk2, "grown Vesk2 counts");
%!   assert_same_rows (results, plain_rows (grown, more), "grown");
%!   assert_whole (results, got, grown, "grown");
%!   done = assert_written_again (done, done.names, "grown: done/");
%!   counted = assert_written_again (counted, {}, "grown: counts/");
%!   assert (done.names, sort ([first_names(output, first), {"e_added.mat"}]));
%!   assert (counted.names, {"a_grey.mat", "b_colour.mat", "c_deep.mat", "d_stack.mat", "e_added.mat"});
%!
%!   delete (added);
%!   [results, got] = run ();
%!   assert_same_bits (got.Vesk, counts.vesk, "shrunk Vesk counts");
%!   assert_same_bits (got.Vesk2, counts.vesk2, "shrunk Vesk2 counts");
%!   assert_same_rows (results, first, "shrunk");
%!   done = assert_written_again (done, first_names (output, first), "shrunk: done/");
%!   counted = assert_written_again (counted, {}, "shrunk: counts/");
%!
%!   changed = fullfile (copy, "c_deep.png");
%!   imwrite (uint16 (photograph ("camera.png")(1:60, 1:50)) * 150, changed);
%!   pages_now = grey_pages (mine);
%!   now_counts = hand_counts (pages_now);
%!   [results, got] = run ();
%!   assert_same_bits (got.Vesk, now_counts.vesk, "changed Vesk counts");
%!   assert_same_bits (got.Vesk2, now_counts.vesk2, "changed Vesk2 counts");
%!   assert_same_rows (results, plain_rows (pages_now, now_counts), "changed");
%!   done = assert_written_again (done, first_names (output, first), "changed: done/");
%!   counted = assert_written_again (counted, {"c_deep.mat"}, "changed: counts/");
%!
%!   results = vesk_batch (copy, "Counts", "image", options{3:end}, "OutputFolder", output,
%!                         "Resume", true);
%!   assert (! isfield (results, "counts"));
%!   for k = 1:numel (results)
%!     assert_same_bits (results(k).signedMap, Vesk2 (pages_now{k, 3}), sprintf ("image row %d", k));
%!   endfor
%!   assert_written_again (done, first_names (output, first), "Counts image: done/");
%! unwind_protect_cleanup
%!   remove_folder (copy);
%!   remove_folder (output);
%! end_unwind_protect
## Killed with SIGKILL at moments through it (counting, then maps), in a
## fresh octave-cli, resumed on 2 workers: the rows, sums and table of a run
## never stopped; the maps and counts finished before the kill not made
## again (their records untouched); no temporary left.
%!test
%! output = tempname ();
%! fresh_dir = tempname ();
%! script = [tempname() ".m"];
%! unwind_protect
%!   [fresh, fresh_counts] = vesk_batch (folder, options{:}, "OutputFolder", fresh_dir,
%!                                       "CsvFile", [fresh_dir ".csv"]);
%!   fid = fopen (script, "w");
%!   fprintf (fid, "warning ('off', 'all');\naddpath ('%s');\n", getenv ("VESK_FUNCTIONS_DIR"));
%!   fprintf (fid, ["vesk_batch ('%s', 'Counts', 'batch', 'OutputFolder', '%s', 'Resume', true, " ...
%!                  "'Progress', false);\n"], folder, output);
%!   fclose (fid);
%!   octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!   arguments = {"--no-gui", "--norc", "--quiet", script};
%!   started = tic ();
%!   assert (system (sprintf ("'%s' %s", octave, strjoin (arguments, " "))), 0);
%!   whole = toc (started);
%!   for moment = [0.5 0.65 0.8 0.9 0.97] * whole
%!     what = sprintf ("killed after %.2f s", moment);
%!     remove_folder (output);
%!     [in, out, pid] = popen2 (octave, arguments);
%!     pause (moment);
%!     kill (pid, 9);
%!     waitpid (pid);
%!     fclose (in);
%!     fclose (out);
%!     done = written (output, "done");
%!     counted = written (output, "counts");
%!     [resumed, got] = vesk_batch (folder, options{:}, "OutputFolder", output, "Resume", true,
%!                                  "Workers", 2, "CsvFile", [output ".csv"]);
%!     assert_written_again (done, {}, [what ": done/"]);
%!     assert_written_again (counted, {}, [what ": counts/"]);
%!     assert_same_bits (got.Vesk, fresh_counts.Vesk, [what " Vesk counts"]);
%!     assert_same_bits (got.Vesk2, fresh_counts.Vesk2, [what " Vesk2 counts"]);
%!     assert_same_rows (resumed, fresh, what, setdiff (fieldnames (fresh), "outputFiles"));
%!     assert (strcmp (fileread ([output ".csv"]), fileread ([fresh_dir ".csv"])), "%s: table", what);
%!     assert (isempty (partial_files (output)), "%s: %s left", what, strjoin (partial_files (output)));
%!   endfor
%! unwind_protect_cleanup
%!   remove_folder (output);
%!   remove_folder (fresh_dir);
%!   delete ([output ".csv"]);
%!   delete ([fresh_dir ".csv"]);
%!   delete (script);
%! end_unwind_protect

## Killed at known points: a Reader that reads through imread (one image
## per file) and sends SIGKILL to its own octave-cli at its K-th call, in
## the counting pass (K 1 to 4, one call per file) or in the maps' (K 5 to
## 8). Resumed in this process: the counts of the files counted before the
## kill and the maps made before it are not made again (the Reader reads
## only the others; their records untouched); the rows and sums of a run
## never stopped.
%!test
%! output = tempname ();
%! fresh_dir = tempname ();
%! readers = tempname ();
%! script = [tempname() ".m"];
%! unwind_protect
%!   mkdir (readers);
%!   fid = fopen (fullfile (readers, "killing_reader.m"), "w");
%!   fputs (fid, ["function img = killing_reader (file)\n" ...
%!                "  global killing_reader_files\n" ...
%!                "  killing_reader_files{end + 1} = file;\n" ...
%!                "  if (numel (killing_reader_files) == str2double (getenv ('VESK_KILL_AT')))\n" ...
%!                "    kill (getpid (), 9);\n" ...
%!                "  endif\n" ...
%!                "  img = imread (file);\n" ...
%!                "endfunction\n"]);
%!   fclose (fid);
%!   addpath (readers);
%!   global killing_reader_files
%!   run = @(to) vesk_batch (folder, options{:}, "Reader", @killing_reader, "OutputFolder", to,
%!                           "Resume", true);
%!   [fresh, fresh_counts] = run (fresh_dir);
%!   assert (numel (fresh), numel (files));
%!   octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!   for at = [1 3 5 7 8]
%!     what = sprintf ("killed at read %d", at);
%!     remove_folder (output);
%!     fid = fopen (script, "w");
%!     fprintf (fid, "warning ('off', 'all');\naddpath ('%s', '%s');\nsetenv ('VESK_KILL_AT', '%d');\n",
%!              getenv ("VESK_FUNCTIONS_DIR"), readers, at);
%!     fprintf (fid, ["vesk_batch ('%s', 'Counts', 'batch', 'Reader', @killing_reader, " ...
%!                    "'OutputFolder', '%s', 'Resume', true, 'Progress', false);\n"], folder, output);
%!     fclose (fid);
%!     status = system (sprintf ("exec '%s' --no-gui --norc --quiet '%s'", octave, script));
%!     assert (status != 0, "%s: the run was not killed", what);
%!     done = written (output, "done");
%!     counted = written (output, "counts");
%!     assert (isequal ([numel(counted.names), numel(done.names)], [min(at - 1, 4), max(at - 5, 0)]),
%!             "%s: %d counted, %d done", what, numel (counted.names), numel (done.names));
%!     killing_reader_files = {};
%!     [resumed, got] = run (output);
%!     assert (numel (killing_reader_files) == 8 - numel (counted.names) - numel (done.names),
%!             "%s: %d reads", what, numel (killing_reader_files));
%!     assert_written_again (done, {}, [what ": done/"]);
%!     assert_written_again (counted, {}, [what ": counts/"]);
%!     assert_same_bits (got.Vesk, fresh_counts.Vesk, [what " Vesk counts"]);
%!     assert_same_bits (got.Vesk2, fresh_counts.Vesk2, [what " Vesk2 counts"]);
%!     assert_same_rows (resumed, fresh, what, setdiff (fieldnames (fresh), "outputFiles"));
%!   endfor
%! unwind_protect_cleanup
%!   clear -global killing_reader_files;
%!   rmpath (readers);
%!   remove_folder (readers);
%!   remove_folder (output);
%!   remove_folder (fresh_dir);
%!   delete (script);
%! end_unwind_protect

## Vesk alone: the sums of Vesk's counts only, no level. A file that cannot
## be read fails alone and counts for nothing. A file named counts does not
## take the name of counts.mat.
%!test
%! copy = tempname ();
%! output = tempname ();
%! unwind_protect
%!   mkdir (copy);
%!   copyfile (files{1}, fullfile (copy, "counts.png"));
%!   copyfile (files{3}, copy);
%!   fid = fopen (fullfile (copy, "broken.png"), "w");
%!   fputs (fid, "not an image\n");
%!   fclose (fid);
%!   [results, got] = vesk_batch (copy, options{:}, "Functions", "Vesk", "OutputFolder", output);
%!   assert (fieldnames (got), {"Vesk"});
%!   pair = pages([3 1], :);
%!   assert_same_bits (got.Vesk, hand_counts (pair).vesk, "Vesk alone");
%!   assert ({results.errorIdentifier}, {"vesk_batch:unreadable", "", ""});
%!   assert ({results.counts}, repmat ({"batch"}, 1, 3));
%!   assert_same_bits (results(2).map, Vesk (pair{1, 3}, got.Vesk), "c_deep.png");
%!   assert_same_bits (results(3).map, Vesk (pair{2, 3}, got.Vesk), "counts.png");
%!   assert (isempty (results(3).level));
%!   assert (results(3).outputFiles, strcat (fullfile (output, "counts_3"), {".mat", "_vesk.png"}));
%!   saved = load (fullfile (output, "counts.mat"));
%!   assert (fieldnames (saved), {"Vesk"; "files"});
%!   assert_same_bits (saved.Vesk, got.Vesk, "counts.mat");
%! unwind_protect_cleanup
%!   remove_folder (copy);
%!   remove_folder (output);
%! end_unwind_protect

## Progress: the counting pass's lines (files counted), then the maps'.
%!test
%! printed = evalc ("vesk_batch (folder, 'Counts', 'batch');");
%! lines = strsplit (strtrim (printed), "\n");
%! assert (numel (lines) == 4, "%s", printed);
%! assert (! isempty (regexp (lines{1}, '^vesk_batch: 4 files to count first \(Counts ''batch''\), serially$', "once")), "%s", printed);
%! assert (! isempty (regexp (lines{2}, '^vesk_batch: 4 files counted in [0-9.]+ s, [0-9.]+ files/s, 0 failed$', "once")), "%s", printed);
%! assert (! isempty (regexp (lines{3}, '^vesk_batch: 4 images, serially$', "once")), "%s", printed);
%! assert (! isempty (regexp (lines{4}, '^vesk_batch: 4 images in [0-9.]+ s, [0-9.]+ images/s, 0 failed$', "once")), "%s", printed);

## Without a second core, Workers 2 runs both passes serially, warning once.
%!test
%! shadow = tempname ();
%! mkdir (shadow);
%! fid = fopen (fullfile (shadow, "nproc.m"), "w");
%! fputs (fid, "function n = nproc (~)\n  n = 1;\nendfunction\n");
%! fclose (fid);
%! addpath (shadow);
%! warning ("on", "vesk_batch:serial");
%! unwind_protect
%!   printed = evalc ("[results, got] = vesk_batch (folder, options{:}, 'Workers', 2);");
%! unwind_protect_cleanup
%!   rmpath (shadow);
%!   remove_folder (shadow);
%!   warning ("off", "all");
%! end_unwind_protect
%! assert (numel (strfind (printed, "vesk_batch: running serially")) == 1, "%s", printed);
%! assert_same_rows (results, want, "serial fallback");
%! assert_same_bits (got.Vesk2, counts.vesk2, "serial fallback Vesk2 counts");

## Counts 'image' (the default) returns no sums and rows without counts; a
## Counts other than 'image' or 'batch' is refused.
%!test
%! [results, got] = vesk_batch (files(1), "Progress", false, "Counts", "image");
%! assert (got, []);
%! assert (! isfield (results, "counts"));
%! assert_same_bits (results.distribution, nthargout (2, @Vesk, imread (files{1})), "Counts image");
%!error id=vesk_batch:option vesk_batch ({"a.png"}, "Counts", "whole")
%!error id=vesk_batch:option vesk_batch ({"a.png"}, "Counts", 1)
