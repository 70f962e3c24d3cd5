## vesk_large beyond 2^31 elements: a uint8 tiled BigTIFF of 47200 x 47000
## pixels (2.2 x 10^9), made by libvips from a strip of 200 rows repeated
## down, pixel (x, y) = mod (x + mod (y, 200), 256) for 0-based x and y. Its
## counts have a closed form; the run happens in a child octave-cli whose
## peak resident memory (VmHWM) is held under 300 MB (the image is 2.2 GB);
## the distribution and the level are checked against the closed form, the
## maps (8-bit pictures, to keep the test's disk and time small) at sampled
## blocks against the plug-ins' pieces calls. Run with run_suite
## ("large_2g_suite.m").

%!test
%! warning ("off", "all");
%! large_setup ();
%! [width, strip, repeats] = deal (47000, 200, 236);
%! height = strip * repeats;
%! assert (width * height > 2.2e9);
%! folder = tempname ();
%! mkdir (folder);
%! unwind_protect
%!   pattern = @(r, c) uint8 (mod ((c(:)' - 1) + mod (r(:) - 1, strip), 256));
%!   imwrite (pattern (1:strip, 1:width), fullfile (folder, "strip.pgm"));
%!   file = fullfile (folder, "big.tif");
%!   assert (system (sprintf ("vips replicate '%s' '%s[tile,tile-width=256,tile-height=256,bigtiff]' 1 %d",
%!                            fullfile (folder, "strip.pgm"), file, repeats)), 0);
%!   delete (fullfile (folder, "strip.pgm"));
%!   info = vesk_tiff ("info", file);
%!   assert ([info.Height info.Width info.BigTIFF], [height width true]);
%!
%!   ## The run, in a child process that reports its peak memory.
%!   out = fullfile (folder, "out");
%!   script = fullfile (folder, "run.m");
%!   fid = fopen (script, "w");
%!   fprintf (fid, "addpath ('%s');\n", getenv ("VESK_FUNCTIONS_DIR"));
%!   fprintf (fid, "r = vesk_large ('%s', '%s', 'Kinds', 'uint8', 'Progress', false);\n", file, out);
%!   fprintf (fid, "save ('-binary', '%s', 'r');\n", fullfile (folder, "result.bin"));
%!   fprintf (fid, "s = fileread ('/proc/self/status');\n");
%!   fprintf (fid, "printf ('peak %%s\\n', regexp (s, 'VmHWM:\\s*(\\d+)', 'tokens', 'once'){1});\n");
%!   fclose (fid);
%!   octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!   [status, output] = system (sprintf ("'%s' --no-gui --norc --quiet '%s'", octave, script));
%!   assert (status, 0, output);
%!   peak = str2double (regexp (output, 'peak (\d+)', "tokens", "once"){1});
%!   printf ("vesk_large on %d x %d pixels: peak resident memory %.0f MB\n", height, width, peak / 1024);
%!   assert (peak < 300 * 1024);
%!   load (fullfile (folder, "result.bin"));
%!
%!   ## Closed form: width = 256 q + s; a row of the strip with offset j
%!   ## holds each level q times, and once more where mod (L - j, 256) < s.
%!   q = floor (width / 256);
%!   s = mod (width, 256);
%!   levels = (0:255)';
%!   counts = repeats * (strip * q + sum (mod (levels - (0:strip - 1), 256) < s, 2));
%!   assert (sum (counts), width * height);
%!   assert (r.Counts.Vesk, counts);
%!   assert (r.Counts.Vesk2, counts);
%!   contrast = abs (levels - levels') * counts;
%!   normaliser = max (contrast);
%!   [~, least] = min (contrast);
%!   dist = accumarray (fix (contrast / normaliser * 100) + 1, counts, [101 1]);
%!   dist(101) = (least - 1) / 255;
%!   assert (r.Distribution, dist);
%!   assert (r.Level, (least - 1) / 255);
%!
%!   ## The maps at sampled blocks: the first, the last (a partial one) and
%!   ## blocks at random.
%!   rand ("state", 231);
%!   corners = [1 1; floor(height / 1024) * 1024 + 1, floor(width / 1024) * 1024 + 1;
%!              (randi ([0 floor(height / 1024) - 1], 4, 1) * 1024 + 1), (randi ([0 floor(width / 1024) - 1], 4, 1) * 1024 + 1)];
%!   for k = 1:rows (corners)
%!     r_ = corners(k, 1):min (corners(k, 1) + 1023, height);
%!     c_ = corners(k, 2):min (corners(k, 2) + 1023, width);
%!     piece = pattern (r_, c_);
%!     read = @(name) vesk_tiff ("read", fullfile (out, name), r_([1 end]), c_([1 end]));
%!     assert (isequal (read ("big_vesk_uint8.tif"), uint8 (Vesk (piece, counts) * 255)));
%!     assert (isequal (read ("big_vesk2_uint8.tif"), uint8 ((Vesk2 (piece, counts) + 1) * 127.5)));
%!   endfor
%! unwind_protect_cleanup
%!   remove_folder (folder);
%! end_unwind_protect
