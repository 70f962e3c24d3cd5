## vesk_large on bad input: each a clear error with its identifier, nothing
## under a final name in the output folder, the input file untouched. Not a
## TIFF, truncated files (directory lost; tiles lost), a tile that fails to
## decode, an output folder that cannot be made, a disk that fills (a 3 MB
## tmpfs the test mounts: root only, else that case is reported skipped),
## Octave without vesk_tiff.oct,
## bad options. Run with run_suite ("large_errors_suite.m").

%!function check_refusal (file, output, identifier, varargin)
%!  before = hash ("md5", fileread (file));
%!  try
%!    vesk_large (file, output, "Progress", false, "BlockSize", [32 32], "TileSize", [16 16], varargin{:});
%!    error ("check_refusal: %s: no error, expected %s", file, identifier);
%!  catch err
%!    assert (err.identifier, identifier, err.message);
%!    assert (! isempty (err.message));
%!  end_try_catch
%!  assert (hash ("md5", fileread (file)), before);
%!  if (isfolder (output))
%!    listing = dir (output);
%!    finals = {listing(! ismember ({listing.name}, {".", ".."}) & cellfun (@(n) n(1) != ".", {listing.name})).name};
%!    assert (isempty (finals), sprintf ("%s: files under final names: %s", identifier, strjoin (finals, ", ")));
%!  endif
%!endfunction

%!shared folder, good
%! warning ("off", "all");
%! large_setup ();
%! folder = tempname ();
%! mkdir (folder);
%! good = large_write (folder, "good", photograph ("camera.png")(1:200, 1:160), "vips", "--tile --tile-width 16 --tile-height 16 --compression deflate");

%!function write_bytes (file, bytes)
%!  fid = fopen (file, "w");
%!  fwrite (fid, bytes, "char");
%!  fclose (fid);
%!endfunction

## A file with its directory first (vesk_tiff's own layout), cut in the
## middle of its tiles.
%!function truncated_tiles (file, img)
%!  vesk_tiff ("prepare", file, size (img), [16 16], "uint8");
%!  vesk_tiff ("write", file, size (img), [16 16], [1 1], img);
%!  bytes = fileread (file);
%!  fid = fopen (file, "w");
%!  fwrite (fid, bytes(1:floor (end / 2)), "char");
%!  fclose (fid);
%!endfunction

## Each row: what, a function making the input from the good file, the
## identifier.
%!test
%! bytes = fileread (good);
%! cases = {
%!   "not a TIFF",         @(f) copyfile (fullfile (getenv ("VESK_DATA_DIR"), "camera.png"), f), "vesk_tiff:notTiff"
%!   "empty file",         @(f) fclose (fopen (f, "w")),                                     "vesk_tiff:notTiff"
%!   "directory lost",     @(f) write_bytes (f, bytes(1:floor (end / 2))),                   "vesk_tiff:unreadable"
%!   "tiles lost",         @(f) truncated_tiles (f, photograph ("camera.png")(1:200, 1:160)),                                    "vesk_tiff:unreadable"
%!   "tile not decoding",  @(f) write_bytes (f, [bytes(1:2000), repmat(char (255), 1, 20000), bytes(22001:end)]), "vesk_tiff:unreadable"
%! };
%! for k = 1:rows (cases)
%!   file = fullfile (folder, sprintf ("bad%d.tif", k));
%!   cases{k, 2} (file);
%!   check_refusal (file, fullfile (folder, sprintf ("out%d", k)), cases{k, 3});
%! endfor

## Output folders that cannot be made or written; a disk that fills.
%!test
%! blocker = fullfile (folder, "a_file");
%! fclose (fopen (blocker, "w"));
%! check_refusal (good, fullfile (blocker, "out"), "vesk_large:folder");
%! tmpfs = fullfile (folder, "small");
%! mkdir (tmpfs);
%! if (system (sprintf ("mount -t tmpfs -o size=3m tmpfs '%s' 2>/dev/null", tmpfs)) != 0)
%!   printf ("large_errors_suite: the full disk case skipped (mounting a tmpfs needs root)\n");
%!   return;
%! endif
%! unwind_protect
%!   ## 200 x 160 doubles are 256 KB a map: four kinds of two maps do not fit
%!   ## beside a 2.5 MB file.
%!   fid = fopen (fullfile (tmpfs, "ballast"), "w");
%!   fwrite (fid, zeros (2.5e6, 1, "uint8"));
%!   fclose (fid);
%!   out = fullfile (tmpfs, "out");
%!   try
%!     vesk_large (good, out, "Progress", false, "BlockSize", [32 32], "TileSize", [16 16],
%!                 "Kinds", {"double", "single", "uint16", "uint8"});
%!     error ("no error on a full disk");
%!   catch err
%!     assert (any (strcmp (err.identifier, {"vesk_tiff:writeFailed", "vesk_large:writeFailed"})), err.message);
%!     assert (! isempty (strfind (err.message, "disk")), err.message);
%!   end_try_catch
%!   listing = dir (out);
%!   assert (all (cellfun (@(n) n(1) == ".", {listing.name})));
%! unwind_protect_cleanup
%!   system (sprintf ("umount '%s'", tmpfs));
%! end_unwind_protect

## Octave without vesk_tiff.oct (a build without libtiff's headers): the
## error says what to install; nothing is written.
%!test
%! lone = fullfile (folder, "without_reader");
%! mkdir (lone);
%! functions = getenv ("VESK_FUNCTIONS_DIR");
%! copyfile (fullfile (functions, "vesk_large.m"), lone);
%! copyfile (fullfile (functions, "private"), fullfile (lone, "private"));
%! script = fullfile (folder, "without_reader.m");
%! fid = fopen (script, "w");
%! fprintf (fid, "addpath ('%s');\n", lone);
%! fprintf (fid, "try\n  vesk_large ('%s', '%s');\ncatch err\n", good, fullfile (folder, "out_lone"));
%! fprintf (fid, "  printf ('%%s\\n%%s\\n', err.identifier, err.message);\nend\n");
%! fclose (fid);
%! octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%! [~, printed] = system (sprintf ("'%s' --no-gui --norc --quiet '%s'", octave, script));
%! assert (! isempty (strfind (printed, "vesk_large:noReader")), printed);
%! assert (! isempty (strfind (printed, "apt-get install libtiff-dev")), printed);
%! assert (! isfolder (fullfile (folder, "out_lone", ".good.vesk_large")));

## Bad options: each refused before anything is written.
%!test
%! out = fullfile (folder, "options");
%! for bad = {{"BlockSize", [30 32]}, {"TileSize", [20 16]}, {"Kinds", "int8"}, {"Functions", "Vesk3"},
%!            {"Shard", [3 2]}, {"Pass", "third"}, {"Colour", true}, {"Name"}}
%!   check_refusal (good, out, "vesk_large:option", bad{1}{:});
%! endfor
%! assert (! isfolder (fullfile (out, ".good.vesk_large")));

%!test
%! remove_folder (folder);
