## vesk_batch over files of several images (TIFF stacks as microscopes and
## ImageJ write them), written by real writers: Octave's imwrite
## appending pages, and libtiff's tiffcp joining single-page TIFF files.
## One row per page, each the bits of the plain calls on that page, serially,
## on 2 workers and resumed after a kill; files of one image as ever.
## Run with run_suite ("batch_stack_suite.m").

## A folder of stacks and single images. Each row of PAGES: file, its pages
## (a cell array; indexed pages as {indices, colour map}), how it is written.
%!function [folder, pages] = make_stacks ()
%!  folder = tempname ();
%!  mkdir (folder);
%!  camera = photograph ("camera.png");
%!  astronaut = photograph ("astronaut.png");
%!  ramp = uint16 (mod (reshape (0:200*300-1, 200, 300), 4099));
%!  pages = {
%!    "time.tif",  {camera(1:200, 1:300), camera(51:250, 101:400), 255 - camera(1:200, 1:300)}, "imwrite"
%!    "depth.tif", {uint16(camera(1:200, 1:300)) * 257 - ramp, ramp * 16, uint16(camera(201:400, 1:300)) * 200}, "tiffcp"
%!    "mixed.tif", {camera(1:120, 1:90), astronaut(1:120, 1:90, :), camera(1:30, 1:300)}, "imwrite"
%!    "bits.tif",  {uint8(camera(1:64, 1:64)), uint16(camera(1:64, 1:64)) * 3}, "tiffcp"
%!    "one.tif",   {camera(1:50, 1:60)}, "imwrite"
%!    "plain.png", {camera(1:80, 1:70)}, "imwrite"
%!  };
%!  for k = 1:rows (pages)
%!    file = fullfile (folder, pages{k, 1});
%!    for p = 1:numel (pages{k, 2})
%!      img = pages{k, 2}{p};
%!      if (! iscell (img))
%!        img = {img};
%!      endif
%!      if (strcmp (pages{k, 3}, "tiffcp"))
%!        imwrite (img{:}, sprintf ("%s.page%d.tif", file, p));
%!      elseif (p == 1)
%!        imwrite (img{:}, file);
%!      else
%!        imwrite (img{:}, file, "WriteMode", "append");
%!      endif
%!    endfor
%!    if (strcmp (pages{k, 3}, "tiffcp"))
%!      parts = arrayfun (@(p) sprintf ("'%s.page%d.tif'", file, p), 1:numel (pages{k, 2}),
%!                        "UniformOutput", false);
%!      [status, output] = system (sprintf ("tiffcp %s '%s' && rm %s", strjoin (parts, " "), file,
%!                                          strjoin (parts, " ")));
%!      assert (status == 0, "tiffcp: %s", output);
%!    endif
%!  endfor
%!endfunction

## The rows a user gets with a loop over pages: imread (FILE, K), grey,
## both plug-ins. COUNTS: [] for each image's own counts, else a struct of
## the batch's (fields vesk, vesk2). FILES: TIFF or PNG files.
%!function want = plain_pages (files, counts)
%!  want = struct ("file", {}, "page", {}, "distribution", {}, "level", {}, "size", {},
%!                 "class", {}, "errorIdentifier", {}, "errorMessage", {}, "map", {},
%!                 "signedMap", {});
%!  for k = 1:numel (files)
%!    count = numel (imfinfo (files{k}));
%!    for p = 1:count
%!      [img, colours] = imread (files{k}, p);
%!      row = struct ("file", files{k}, "page", p * (count > 1), "size", size (img),
%!                    "class", class (img), "errorIdentifier", "", "errorMessage", "");
%!      if (count == 1)
%!        row.page = [];
%!      endif
%!      grey = page_grey (img, colours);
%!      if (isempty (counts))
%!        [row.map, row.distribution] = Vesk (grey);
%!        [row.signedMap, row.level] = Vesk2 (grey);
%!      else
%!        [row.map, row.distribution] = Vesk (grey, counts.vesk);
%!        [row.signedMap, row.level] = Vesk2 (grey, counts.vesk2);
%!      endif
%!      want(end + 1, 1) = orderfields (row, want);
%!    endfor
%!  endfor
%!endfunction

%!function grey = page_grey (img, colours)
%!  if (! isempty (colours))
%!    grey_colours = rgb2gray (colours);
%!    grey = cast (grey_colours(double (img) + 1) * double (intmax (class (img))), class (img));
%!  elseif (size (img, 3) == 3)
%!    grey = rgb2gray (img);
%!  else
%!    grey = img;
%!  endif
%!endfunction

%!shared folder, pages, files, want
%! warning ("off", "all");
%! [folder, pages] = make_stacks ();
%! files = sort (cellfun (@(name) fullfile (folder, name), pages(:, 1), "UniformOutput", false));
%! want = plain_pages (files, []);

## The writers made the stacks meant: each file's pages as imfinfo counts
## them, in the classes written.
%!test
%! for k = 1:rows (pages)
%!   info = imfinfo (fullfile (folder, pages{k, 1}));
%!   assert (numel (info) == numel (pages{k, 2}), "%s: %d pages", pages{k, 1}, numel (info));
%! endfor
%! assert ({want(strcmp ({want.file}, fullfile (folder, "depth.tif"))).class}, repmat ({"uint16"}, 1, 3));
%! assert ({want(strcmp ({want.file}, fullfile (folder, "bits.tif"))).class}, {"uint8", "uint16"});

## One row per page, page number in the row, in the table and in the output
## names; the bits of the plain calls on that page; serially and on 2
## workers alike; the maps on disk those returned.
%!test
%! for workers = [1 2]
%!   output = tempname ();
%!   table = [output ".csv"];
%!   unwind_protect
%!     results = vesk_batch (folder, {"*.tif", "*.png"}, "Workers", workers,
%!                           "ReturnMaps", true, "Progress", false, "OutputFolder", output,
%!                           "CsvFile", table);
%!     what = sprintf ("%d workers", workers);
%!     assert_same_rows (results, want, what);
%!     for k = 1:numel (results)
%!       r = results(k);
%!       [~, stem] = fileparts (r.file);
%!       if (! isempty (r.page))
%!         stem = sprintf ("%s_p%04d", stem, r.page);
%!       endif
%!       assert (r.outputFiles, strcat (fullfile (output, stem), {".mat", "_vesk.png", "_vesk2.png"}), what);
%!       saved = load (r.outputFiles{1});
%!       assert (isfield (saved, "page"), ! isempty (r.page));
%!       assert_same_bits (saved.map, r.map, [what " saved map"]);
%!       assert_same_bits (saved.signedMap, r.signedMap, [what " saved signedMap"]);
%!     endfor
%!     text = fileread (table);
%!     header = strsplit (text(1:find (text == "\n", 1) - 1), ",");
%!     assert (header(1:3), {"file", "page", "class"});
%!     merged = vesk_batch_merge (table);
%!     assert_same_rows (merged, want, [what " table read back"], fieldnames (merged));
%!   unwind_protect_cleanup
%!     remove_folder (output);
%!     delete (table);
%!   end_unwind_protect
%! endfor

## Files of one image alone: the rows, table and names as ever (no page).
%!test
%! output = tempname ();
%! table = [output ".csv"];
%! unwind_protect
%!   single = fullfile (folder, {"one.tif"; "plain.png"});
%!   results = vesk_batch (single, "Progress", false, "OutputFolder", output, "CsvFile", table);
%!   assert (fieldnames (results), {"file"; "distribution"; "level"; "size"; "class";
%!                                  "errorIdentifier"; "errorMessage"; "outputFiles"});
%!   assert (results(1).outputFiles{1}, fullfile (output, "one.mat"));
%!   header = strsplit (fileread (table)(1:find (fileread (table) == "\n", 1) - 1), ",");
%!   assert (numel (header), 109);
%!   assert (header(1:2), {"file", "class"});
%! unwind_protect_cleanup
%!   remove_folder (output);
%!   delete (table);
%! end_unwind_protect

## A stack cut short (a copy stopped midway) gives the pages it still
## holds whole, each the bits of that page of the whole file; a Reader of
## the user's reads one image per file, as ever.
%!test
%! cut = fullfile (tempname (), "cut.tif");
%! mkdir (fileparts (cut));
%! unwind_protect
%!   whole = fullfile (folder, "time.tif");
%!   of_whole = want(strcmp ({want.file}, whole));
%!   handle = fopen (whole);
%!   bytes = fread (handle, Inf, "*uint8");
%!   fclose (handle);
%!   for fraction = [0.5 0.9 0.99]
%!     handle = fopen (cut, "w");
%!     fwrite (handle, bytes(1:round (fraction * end)));
%!     fclose (handle);
%!     results = vesk_batch ({cut}, "Progress", false);
%!     assert (numel (results) >= 1 && numel (results) < 3, "%g", fraction);
%!     for k = 1:numel (results)
%!       assert (results(k).errorIdentifier, "");
%!       assert_same_bits (results(k).distribution, of_whole(k).distribution, sprintf ("%g", fraction));
%!     endfor
%!   endfor
%!   read_alone = vesk_batch ({whole}, "Reader", @imread, "Progress", false);
%!   assert (numel (read_alone), 1);
%!   assert (! isfield (read_alone, "page"));
%!   assert_same_bits (read_alone.distribution, of_whole(1).distribution, "Reader");
%! unwind_protect_cleanup
%!   remove_folder (fileparts (cut));
%! end_unwind_protect

## Output names: a file whose name is a stack's followed by _p and digits
## does not take a page's outputs.
%!test
%! output = tempname ();
%! unwind_protect
%!   clash = fullfile (tempname (), "time_p0002.png");
%!   mkdir (fileparts (clash));
%!   copyfile (fullfile (folder, "plain.png"), clash);
%!   results = vesk_batch ({fullfile(folder, "time.tif"); clash}, "Progress", false,
%!                         "OutputFolder", output);
%!   names = cellfun (@(f) f{1}, {results.outputFiles}, "UniformOutput", false);
%!   assert (numel (unique (names)), 4);
%!   assert (names{4}, fullfile (output, "time_p0002_2.mat"));
%! unwind_protect_cleanup
%!   remove_folder (output);
%!   remove_folder (fileparts (clash));
%! end_unwind_protect

## A batch of stacks killed with SIGKILL at moments through it, in a fresh
## octave-cli, resumed: the rows, maps, table of a run never stopped; pages
## finished before the kill not computed again (their records untouched);
## no temporary left.
%!test
%! output = tempname ();
%! fresh_dir = tempname ();
%! script = [tempname() ".m"];
%! unwind_protect
%!   options = {"Progress", false, "ReturnMaps", true, "OutputFolder"};
%!   fresh = vesk_batch (folder, "*.tif", options{:}, fresh_dir, "CsvFile", [fresh_dir ".csv"]);
%!   fid = fopen (script, "w");
%!   fprintf (fid, "warning ('off', 'all');\naddpath ('%s');\n", getenv ("VESK_OCTAVE_DIR"));
%!   fprintf (fid, "vesk_batch ('%s', '*.tif', 'OutputFolder', '%s', 'Resume', true, 'Progress', false);\n",
%!            folder, output);
%!   fclose (fid);
%!   octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!   arguments = {"--no-gui", "--norc", "--quiet", script};
%!   started = tic ();
%!   assert (system (sprintf ("'%s' %s", octave, strjoin (arguments, " "))), 0);
%!   whole = toc (started);
%!   for moment = [0.55 0.7 0.85 0.95] * whole
%!     remove_folder (output);
%!     [in, out, pid] = popen2 (octave, arguments);
%!     pause (moment);
%!     kill (pid, 9);
%!     waitpid (pid);
%!     fclose (in);
%!     fclose (out);
%!     before = dir (fullfile (output, "done", "*.mat"));
%!     inodes = zeros (numel (before), 1);
%!     for k = 1:numel (before)
%!       inodes(k) = stat (fullfile (output, "done", before(k).name)).ino;
%!     endfor
%!     resumed = vesk_batch (folder, "*.tif", options{:}, output, "Resume", true, "Workers", 2,
%!                           "CsvFile", [output ".csv"]);
%!     for k = 1:numel (before)
%!       assert (stat (fullfile (output, "done", before(k).name)).ino == inodes(k), "%s rewritten",
%!               before(k).name);
%!     endfor
%!     assert_same_rows (resumed, fresh, sprintf ("killed after %.2f s", moment),
%!                       setdiff (fieldnames (fresh), "outputFiles"));
%!     assert (fileread ([output ".csv"]), fileread ([fresh_dir ".csv"]));
%!     [~, partial] = system (sprintf ("find '%s' -name '*.vesk-partial-*'", output));
%!     assert (isempty (strtrim (partial)), partial);
%!   endfor
%! unwind_protect_cleanup
%!   remove_folder (output);
%!   remove_folder (fresh_dir);
%!   delete ([output ".csv"]);
%!   delete ([fresh_dir ".csv"]);
%!   delete (script);
%! end_unwind_protect
