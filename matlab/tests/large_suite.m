## vesk_large on images that fit in memory, written by real writers (Octave's
## imwrite, libvips' vips, libtiff's tiffcp): striped and tiled, uncompressed,
## Deflate, LZW, PackBits, CCITT G4 and JPEG, every pixel type (1-bit too),
## RGB with its samples interleaved and in separate planes. The block reader gives every
## region's pixels; the maps read back from the outputs equal Vesk and Vesk2
## of the whole image bit for bit, for block sizes that divide the image and
## ones that do not; the distribution and level equal the whole call's; the
## other readers (libvips, imread) read the outputs.
## Run with run_suite ("large_suite.m").

## Each row: name, the image, its writer, the writer's options.
%!function cases = large_cases ()
%!  camera = photograph ("camera.png")(101:400, 51:250);
%!  astronaut = photograph ("astronaut.png")(1:300, 1:200, :);
%!  ramp = uint16 (mod (reshape (0:300*200-1, 300, 200), 257));
%!  wide = uint16 (camera) * 257 - ramp;
%!  cases = {
%!    "imwrite_uint8",     camera,                     "imwrite", ""
%!    "vips_tiled_deflate", camera,                    "vips", "--tile --tile-width 32 --tile-height 16 --compression deflate --bigtiff"
%!    "tiffcp_tiled_lzw",  camera,                     "tiffcp", "-c lzw -t -w 32 -l 48"
%!    "tiffcp_strips_lzw", camera,                     "tiffcp", "-c lzw -r 7"
%!    "tiffcp_bigtiff",    camera,                     "tiffcp", "-8 -c zip -t -w 16 -l 16"
%!    "vips_uint16",       wide,                       "vips", "--tile --tile-width 64 --tile-height 64 --compression lzw"
%!    "imwrite_uint16",    wide,                       "imwrite", ""
%!    "vips_int16",        int16(int32(wide) - 32768), "vips", "--compression deflate"
%!    "vips_single",       single(camera) / 255 + single(ramp) / 2^20, "vips", "--tile --compression deflate --predictor float"
%!    "vips_double",       double(wide) / 65535,      "vips", "--tile --tile-width 16 --tile-height 16 --bigtiff"
%!    "vips_rgb",          astronaut,                  "vips", "--tile --compression lzw"
%!    "vips_strips_rgb",   astronaut,                  "vips", ""
%!    "tiffcp_packbits",   wide,                       "tiffcp", "-c packbits -t -w 48 -l 32"
%!    "tiffcp_bilevel_g4", camera > 100,               "tiffcp", "-c g4"
%!    "tiffcp_rgb_planes", astronaut,                  "tiffcp", "-p separate -c lzw -t -w 32 -l 32"
%!  };
%!endfunction

%!function folder = make_files ()
%!  folder = tempname ();
%!  mkdir (folder);
%!  cases = large_cases ();
%!  for k = 1:rows (cases)
%!    large_write (folder, cases{k, 1}, cases{k, 2:4});
%!  endfor
%!endfunction

## The grey image vesk_batch makes of IMG (RGB through its conversion), as
## vesk_batch itself gives it: its maps of a PNG of IMG.
%!function [map, dist, smap, level] = whole_call (img)
%!  if (ndims (img) == 3)
%!    folder = tempname ();
%!    mkdir (folder);
%!    imwrite (img, fullfile (folder, "rgb.png"));
%!    r = vesk_batch (folder, "*.png", "ReturnMaps", true, "Progress", false, ...
%!                    "OutputFolder", fullfile (folder, "out"));
%!    [map, dist, smap, level] = deal (r.map, r.distribution, r.signedMap, r.level);
%!    remove_folder (folder);
%!  else
%!    [map, dist] = Vesk (img);
%!    [smap, level] = Vesk2 (img);
%!  endif
%!endfunction

%!shared folder
%! warning ("off", "all");
%! large_setup ();
%! folder = make_files ();

## Regions at random places and of random sizes, and the whole image, equal
## the pixels written.
%!test
%! rand ("state", 28);
%! cases = large_cases ();
%! for k = 1:rows (cases)
%!   file = fullfile (folder, [cases{k, 1} ".tif"]);
%!   img = cases{k, 2};
%!   info = vesk_tiff ("info", file);
%!   assert ([info.Height info.Width info.Samples], [rows(img) columns(img) size(img, 3)]);
%!   assert (info.Class, class (img));
%!   assert (isequal (vesk_tiff ("read", file, [1 rows(img)], [1 columns(img)]), img), cases{k, 1});
%!   for j = 1:20
%!     r = sort (randi (rows (img), 1, 2));
%!     c = sort (randi (columns (img), 1, 2));
%!     assert (isequal (vesk_tiff ("read", file, r, c), img(r(1):r(2), c(1):c(2), :)), cases{k, 1});
%!   endfor
%!   assert (size (vesk_tiff ("read", file, [5 4], [1 3])), size (zeros (0, 3, size (img, 3))));
%! endfor

## A palette file (Octave's imwrite): the indices and the colour map imread
## gives.
%!test
%! file = fullfile (folder, "palette.tif");
%! indices = uint8 (mod ((1:40)' * (1:30), 32));
%! imwrite (indices, jet (32), file);
%! [img, colours] = imread (file);
%! [block, map] = vesk_tiff ("read", file, [1 40], [1 30]);
%! assert ({class(block), double(block), map}, {"uint8", double(img), colours});

## The maps from file to file equal the whole call, for blocks that divide
## the image and blocks that do not, one block larger than the image among
## them; the distribution and level too, in the result and in its files.
%!test
%! blocks = {[32 16], [48 64], [512 512]};
%! cases = large_cases ();
%! for k = 1:rows (cases)
%!   file = fullfile (folder, [cases{k, 1} ".tif"]);
%!   [map, dist, smap, level] = whole_call (cases{k, 2});
%!   for b = 1:numel (blocks)
%!     out = fullfile (folder, sprintf ("out_%s_%d", cases{k, 1}, b));
%!     what = sprintf ("%s, blocks %s", cases{k, 1}, mat2str (blocks{b}));
%!     r = vesk_large (file, out, "BlockSize", blocks{b}, "TileSize", [16 16], "Progress", false);
%!     assert (r.Complete, true);
%!     [h, w] = size (map);
%!     assert_same_bits (vesk_tiff ("read", fullfile (out, [cases{k, 1} "_vesk.tif"]), [1 h], [1 w]), map, what);
%!     assert_same_bits (vesk_tiff ("read", fullfile (out, [cases{k, 1} "_vesk2.tif"]), [1 h], [1 w]), smap, what);
%!     assert_same_bits (r.Distribution, dist, what);
%!     assert_same_bits (r.Level, level, what);
%!     assert (dlmread (fullfile (out, [cases{k, 1} "_vesk_dist.csv"])), dist, 0);
%!     assert (dlmread (fullfile (out, [cases{k, 1} "_vesk2_level.txt"])), level, 0);
%!     assert (sort (cellfun (@(f) f(numel (out) + 2:end), r.Files, "UniformOutput", false)),
%!             sort (strcat (cases{k, 1}, {"_vesk_dist.csv"; "_vesk2_level.txt"; "_counts.csv"; ...
%!                                         "_vesk.png"; "_vesk2.png"; "_vesk.tif"; "_vesk2.tif"})));
%!     listing = dir (out);
%!     assert (sort ({listing(! [listing.isdir]).name})', sort (cellfun (@(f) f(numel (out) + 2:end), r.Files, "UniformOutput", false)));
%!     remove_folder (out);
%!   endfor
%! endfor

## The other kinds, read by other readers: single by libvips, the 8-bit
## picture by imread; the double map's file as libtiff describes it.
%!test
%! cases = large_cases ();
%! k = find (strcmp (cases(:, 1), "vips_uint16"));
%! file = fullfile (folder, [cases{k, 1} ".tif"]);
%! out = fullfile (folder, "kinds");
%! vesk_large (file, out, "BlockSize", [64 64], "TileSize", [32 32], "Progress", false, ...
%!             "Kinds", {"double", "single", "uint8", "uint16"}, "Name", "k");
%! [map, ~, smap] = whole_call (cases{k, 2});
%! raw = fullfile (out, "single.raw");
%! assert (system (sprintf ("vips rawsave '%s' '%s'", fullfile (out, "k_vesk_single.tif"), raw)), 0);
%! fid = fopen (raw);
%! got = fread (fid, fliplr (size (map)), "single=>single")';
%! fclose (fid);
%! assert (got, single (map));
%! assert (imread (fullfile (out, "k_vesk_uint8.tif")), uint8 (map * 255));
%! assert (imread (fullfile (out, "k_vesk2_uint8.tif")), uint8 ((smap + 1) * 127.5));
%! assert (vesk_tiff ("read", fullfile (out, "k_vesk2_uint16.tif"), [1 rows(map)], [1 columns(map)]),
%!         uint16 ((smap + 1) * 32767.5));
%! [~, text] = system (sprintf ("tiffinfo '%s'", fullfile (out, "k_vesk.tif")));
%! for expected = {"Tile Width: 32 Tile Length: 32", "Bits/Sample: 64", "IEEE floating point", "Compression Scheme: None"}
%!   assert (! isempty (strfind (text, expected{1})), expected{1});
%! endfor
%! [~, text] = system (sprintf ("tiffdump '%s'", fullfile (out, "k_vesk.tif")));
%! assert (! isempty (strfind (text, "<BigTIFF>")));
%! png = imread (fullfile (out, "k_vesk.png"));
%! assert (size (png), size (map));

## JPEG-compressed files (lossy: the pixels are what imread decodes), grey
## and YCbCr colour, tiled and striped: the block reader gives imread's
## pixels, and the maps are the whole call's on them.
%!test
%! grey = photograph ("camera.png")(1:200, 1:150);
%! colour = photograph ("astronaut.png")(1:200, 1:150, :);
%! jpegs = {"jpeg_grey", grey, "--tile --tile-width 16 --tile-height 16 --compression jpeg"
%!          "jpeg_ycbcr", colour, "--tile --tile-width 32 --tile-height 32 --compression jpeg"
%!          "jpeg_strips", colour, "--compression jpeg"};
%! for k = 1:rows (jpegs)
%!   file = large_write (folder, jpegs{k, 1}, jpegs{k, 2}, "vips", jpegs{k, 3});
%!   img = imread (file);
%!   assert (isequal (vesk_tiff ("read", file, [1 200], [1 150]), img), jpegs{k, 1});
%!   out = fullfile (folder, [jpegs{k, 1} "_out"]);
%!   r = vesk_large (file, out, "BlockSize", [64 32], "TileSize", [32 16], "Progress", false);
%!   [map, dist, smap, level] = whole_call (img);
%!   assert_same_bits (vesk_tiff ("read", fullfile (out, [jpegs{k, 1} "_vesk.tif"]), [1 200], [1 150]), map, jpegs{k, 1});
%!   assert_same_bits (vesk_tiff ("read", fullfile (out, [jpegs{k, 1} "_vesk2.tif"]), [1 200], [1 150]), smap, jpegs{k, 1});
%!   assert_same_bits (r.Distribution, dist);
%!   assert_same_bits (r.Level, level);
%! endfor

## NaN pixels of a float image left out with OmitNaN: NaN in the maps, every
## other pixel as the whole call without them.
%!test
%! img = double (photograph ("camera.png")(1:100, 1:90));
%! img(rand (size (img)) < 0.05) = NaN;
%! file = large_write (folder, "nan", img, "vips", "--tile --tile-width 16 --tile-height 16");
%! out = fullfile (folder, "nan_out");
%! vesk_large (file, out, "BlockSize", [32 48], "TileSize", [16 16], "OmitNaN", true, "Progress", false);
%! [map, dist] = Vesk (img, "omitnan");
%! assert_same_bits (vesk_tiff ("read", fullfile (out, "nan_vesk.tif"), [1 100], [1 90]), map);
%! assert_same_bits (vesk_tiff ("read", fullfile (out, "nan_vesk2.tif"), [1 100], [1 90]), Vesk2 (img, "omitnan"));

%!function compare_writers (f)
%!  rand ("state", 7);
%!  for kind = {"double", "single", "uint8", "uint16"}
%!    for shape = {[40 70], [16 16], [100 33]}
%!      sizes = shape{1};
%!      map = rand (sizes) * 2 - 1;
%!      map(1) = NaN;
%!      [a, b] = deal (fullfile (f, "a.tif"), fullfile (f, "b.tif"));
%!      vesk_tiff ("prepare", a, sizes, [16 32], kind{1});
%!      large_tiff_matlab ("prepare", b, sizes, [16 32], kind{1});
%!      for rows = fliplr ({1:min(32, sizes(1)), 33:sizes(1)})
%!        if (isempty (rows{1}))
%!          continue;
%!        endif
%!        vesk_tiff ("write", a, sizes, [16 32], [rows{1}(1) 1], map(rows{1}, :), kind{1}, [1 127.5]);
%!        large_tiff_matlab ("write", b, sizes, [16 32], [rows{1}(1) 1], map(rows{1}, :), kind{1}, [1 127.5]);
%!      endfor
%!      assert (strcmp (fileread (a), fileread (b)), sprintf ("%s %s", kind{1}, mat2str (sizes)));
%!      delete (a);
%!      delete (b);
%!    endfor
%!  endfor
%!endfunction

## The MATLAB form of the writer (private/large_tiff_matlab.m, plain M)
## writes vesk_tiff's bytes, for every kind, one tile and many, whole tiles
## and edge tiles, blocks in any order.
%!test
%! source = fullfile (getenv ("VESK_SOURCE_DIR"), "matlab", "private", "large_tiff_matlab.m");
%! with_folder_on_path (@(f) copyfile (source, f), @(f) compare_writers (f));
