## An image split into pieces: each piece's counts, summed, are the whole's;
## each piece's outputs against those counts are the whole call's at its
## elements, bit for bit (Vesk: dist(1:100) summed over the pieces, dist(101)
## the whole's; Vesk2: the whole's level), and the reference's. For every
## class the plug-ins take, split into random tilings, rows, columns, single
## elements and, for 3-D arrays, pages; wholes beyond 2^31 elements known
## only by their counts; and 'omitnan'. Run with run_suite ("pieces_suite.m").

%!shared classes
%! pkg load image  # im2uint8, im2double
%! ## Values outside the range draw warnings; warnings_suite checks them.
%! warning ("off", "all");
%! classes = {"double", "single", "uint8", "uint16", "int16", "logical"};
%! rand ("state", 27);

## The double image the reference takes for IMG: Vesk's grey levels
## (double (im2uint8 (img)) for uint16, int16 and logical), Vesk2's
## intensities (im2double).
%!function x = as_reference_input (name, img)
%!  if (strcmp (name, "Vesk2"))
%!    x = im2double (img);
%!  elseif (any (strcmp (class (img), {"uint16", "int16", "logical"})))
%!    x = double (im2uint8 (img));
%!  else
%!    x = double (img);
%!  endif
%!endfunction

%!function varargout = reference (name, img, varargin)
%!  F = str2func (["reference_" lower(name)]);
%!  [varargout{1:max (nargout, 1)}] = F (as_reference_input (name, img), varargin{:});
%!endfunction

## A random image of class CLS of size SZ for NAME over the class's range
## (for the floating-point classes: grey levels 0..256 for Vesk, 0..1 for
## Vesk2, now and then a value outside), with a few levels much more common.
%!function img = random_image (cls, name, sz)
%!  u = rand (sz);
%!  u(rand (sz) < 0.3) = 0.5;
%!  u(rand (sz) < 0.05) = 0.999;
%!  switch (cls)
%!    case {"double", "single"}
%!      u(rand (sz) < 0.02) = 1.1;
%!      img = cast (u * ifelse_scale (name), cls);
%!    case "uint8"
%!      img = uint8 (floor (u * 256));
%!    case "uint16"
%!      img = uint16 (floor (u * 65536));
%!    case "int16"
%!      img = int16 (floor (u * 65536) - 32768);
%!    case "logical"
%!      img = u >= 0.5;
%!  endswitch
%!endfunction
%!function s = ifelse_scale (name)
%!  s = 1;
%!  if (strcmp (name, "Vesk"))
%!    s = 256;
%!  endif
%!endfunction

## Splits of an R x C image, each a cell array of pieces, each piece the
## cell of its row and column indices.
%!function pieces = random_tiling (r, c)
%!  ## Bands of rows at random cuts, each band cut into columns at cuts of its own.
%!  pieces = {};
%!  row_cuts = cuts (r);
%!  for b = 1:numel (row_cuts) - 1
%!    rows = row_cuts(b) + 1:row_cuts(b+1);
%!    col_cuts = cuts (c);
%!    for t = 1:numel (col_cuts) - 1
%!      pieces{end+1} = {rows, col_cuts(t) + 1:col_cuts(t+1)};
%!    endfor
%!  endfor
%!endfunction
%!function at = cuts (n)
%!  ## 0, some random cuts (repeats make empty pieces), n.
%!  at = sort ([0, randi([0, max(n, 1)], 1, randi ([0, 4])), n]);
%!  at = min (at, n);
%!endfunction
%!function splits = all_splits (r, c)
%!  splits = {"one piece", {{1:r, 1:c}}
%!            "a tiling", random_tiling(r, c)
%!            "another tiling", random_tiling(r, c)
%!            "rows", arrayfun(@(k) {k, 1:c}, 1:r, "UniformOutput", false)
%!            "columns", arrayfun(@(k) {1:r, k}, 1:c, "UniformOutput", false)
%!            "an empty piece and the rest", {{1:r, []}, {[], 1:c}, {1:r, 1:c}}};
%!  if (r * c <= 60)
%!    [i, j] = ndgrid (1:r, 1:c);
%!    splits(end+1, :) = {"single elements", arrayfun(@(a, b) {a, b}, i(:)', j(:)', "UniformOutput", false)};
%!  endif
%!endfunction

## Counts of every piece summed, then each piece's outputs against them, for
## IMG (whose whole call is on IMG(:, :)) split into PIECES (index cells);
## OPTIONS after the image ({} or {"omitnan"}).
%!function check_pieces (name, img, pieces, options, what)
%!  F = str2func (name);
%!  [whole_first, whole_second] = F (img(:, :), options{:});
%!  whole_first = reshape (whole_first, size (img));
%!  counts = zeros (256, 1);
%!  for p = 1:numel (pieces)
%!    piece_counts = F (img(pieces{p}{:}), "counts", options{:});
%!    assert_same_bits (piece_counts, reference (name, img(pieces{p}{:}), "counts", options{:}),
%!                      sprintf ("%s, %s: counts of piece %d", name, what, p));
%!    counts += piece_counts;
%!  endfor
%!  assert_same_bits (counts, F (img(:, :), "counts", options{:}),
%!                    sprintf ("%s, %s: counts summed", name, what));
%!  summed = zeros (100, 1);
%!  for p = 1:numel (pieces)
%!    piece = img(pieces{p}{:});
%!    label = sprintf ("%s, %s, piece %d (%s)", name, what, p, mat2str (size (piece)));
%!    [first, second] = F (piece, counts, options{:});
%!    assert_same_values (first, whole_first(pieces{p}{:}), [label ": map"]);
%!    [want_first, want_second] = reference (name, piece, counts, options{:});
%!    assert_same_values (first, want_first, [label ": map against the reference"]);
%!    assert_same_bits (second, want_second, [label ": second output against the reference"]);
%!    if (strcmp (name, "Vesk"))
%!      assert_same_bits (second(101), whole_second(101), [label ": dist(101)"]);
%!      summed += second(1:100);
%!    else
%!      assert_same_bits (second, whole_second, [label ": level"]);
%!    endif
%!  endfor
%!  if (strcmp (name, "Vesk"))
%!    assert_same_bits (summed, whole_second(1:100), [name ", " what ": dist(1:100) summed"]);
%!  endif
%!endfunction

%!function check_all_splits (name, img, options, what)
%!  splits = all_splits (rows (img), columns (img));
%!  for s = 1:rows (splits)
%!    check_pieces (name, img, splits{s, 2}, options,
%!                  sprintf ("%s %s %s, %s", what, class (img), mat2str (size (img)), splits{s, 1}));
%!  endfor
%!endfunction

## Every class, random images of several shapes, every split.
%!test
%! for name = {"Vesk", "Vesk2"}
%!   for cls = classes
%!     for sz = {[1 1], [1 17], [23 1], [9 7], [40 31], [0 5], [4 0]}
%!       check_all_splits (name{1}, random_image (cls{1}, name{1}, sz{1}), {}, "random");
%!     endfor
%!   endfor
%! endfor

## 3-D arrays: each page a piece, against one map over all pages.
%!test
%! for name = {"Vesk", "Vesk2"}
%!   for cls = classes
%!     for sz = {[9 7 4], [1 5 3], [6 6 1], [3 4 0]}
%!       img = random_image (cls{1}, name{1}, sz{1});
%!       pages = arrayfun (@(k) {":", ":", k}, 1:size (img, 3), "UniformOutput", false);
%!       check_pieces (name{1}, img, pages, {}, sprintf ("pages of %s %s", cls{1}, mat2str (sz{1})));
%!     endfor
%!   endfor
%! endfor

## The photograph in tiles, and a few levels only (ties, the maximum in some
## pieces only, one level in all).
%!test
%! camera = photograph ("camera.png");
%! for name = {"Vesk", "Vesk2"}
%!   check_pieces (name{1}, camera, random_tiling (rows (camera), columns (camera)), {},
%!                 "camera.png");
%!   for img = {uint8([0 0 0 2 3; 0 8 29 255 0]), uint8(repmat (7, 3, 4)), uint8([0 255; 255 0]), ...
%!              uint8(reshape (0:255, 16, 16))}
%!     check_all_splits (name{1}, img{1}, {}, "few levels");
%!   endfor
%! endfor

## The arguments after the image in any order, the options in any case.
%!test
%! img = [0 0 0 2 3; NaN 8 29 255 NaN];
%! for name = {"Vesk", "Vesk2"}
%!   F = str2func (name{1});
%!   x = img / (254 * strcmp (name{1}, "Vesk2") + 1);
%!   counts = F (x, "counts", "omitnan");
%!   assert_same_bits (F (x, "OmitNaN", "COUNTS"), counts, [name{1} ": counts, options swapped"]);
%!   [want_first, want_second] = F (x(1, :), counts, "omitnan");
%!   [first, second] = F (x(1, :), "Omitnan", counts);
%!   assert_same_bits (first, want_first, [name{1} ": counts after the option"]);
%!   assert_same_bits (second, want_second, [name{1} ": counts after the option"]);
%!   ## A row of counts is taken as a column is.
%!   [first, second] = F (x(1, :), counts', "omitnan");
%!   assert_same_bits (first, want_first, [name{1} ": counts as a row"]);
%!   assert_same_bits (second, want_second, [name{1} ": counts as a row"]);
%! endfor

## Wholes beyond 2^31 elements, known only by their counts: K copies of a
## tile (the counts K times the tile's), and every level held equally often
## up to the largest total taken, 35322350018592 (contrasts up to 2^53).
%!test
%! tile = floor (rand (64) * 256);
%! tile(1:5:end) = 17;
%! copies = 2^31 / numel (tile) + 3;
%! largest = 35322350018592;
%! even = repmat (floor (largest / 256), 256, 1);
%! even(1) += largest - sum (even);
%! skewed = (1:256)' .^ 3;
%! skewed = floor (skewed / sum (skewed) * 3e12) + 4096;
%! wholes = {copies * Vesk(tile, "counts"), "copies of a tile"
%!           even, "every level equally, the largest total"
%!           skewed, "skewed, 3e12 elements"};
%! for w = 1:rows (wholes)
%!   counts = wholes{w, 1};
%!   assert (sum (counts) > 2^31);
%!   for name = {"Vesk", "Vesk2"}
%!     F = str2func (name{1});
%!     for piece = {tile, tile(1:7, 1:3)', uint8(tile), zeros(0, 3)}
%!       x = piece{1};
%!       if (strcmp (name{1}, "Vesk2") && isa (x, "double"))
%!         x /= 255;
%!       endif
%!       label = sprintf ("%s, %s, piece %s %s", name{1}, wholes{w, 2}, class (x), mat2str (size (x)));
%!       [first, second] = F (x, counts);
%!       [want_first, want_second] = reference (name{1}, x, counts);
%!       assert_same_bits (first, want_first, [label ": map"]);
%!       assert_same_bits (second, want_second, [label ": second output"]);
%!     endfor
%!   endfor
%! endfor
%! ## The copies of the tile: each copy's dist, K times, is the whole's.
%! [~, dist] = Vesk (tile, copies * Vesk (tile, "counts"));
%! [~, tile_dist] = Vesk (tile);
%! assert_same_bits (dist, tile_dist, "one copy of the tile");

%!function [first, second] = F_call (name, varargin)
%!  F = str2func (name);
%!  [first, second] = F (varargin{:});
%!endfunction

## 'omitnan': NaN elements get NaN and are in no count; every other element
## as in the call on the image without them.
%!function check_omitnan (name, img, what)
%!  F = str2func (name);
%!  kept = ! isnan (img);
%!  [first, second] = F (img, "omitnan");
%!  [want_first, want_second] = F (img(kept)(:));
%!  label = sprintf ("%s, %s (%s %s)", name, what, class (img), mat2str (size (img)));
%!  assert (all (isnan (first(! kept))), [label ": NaN elements"]);
%!  assert_same_bits (first(kept)(:), want_first(:), [label ": the other elements"]);
%!  assert_same_bits (second, want_second, [label ": second output"]);
%!  assert_same_bits (F (img, "counts", "omitnan"), F (img(kept)(:), "counts"), [label ": counts"]);
%!  [ref_first, ref_second] = reference (name, img, "omitnan");
%!  assert_same_values (first, ref_first, [label ": map against the reference"]);
%!  assert_same_bits (second, ref_second, [label ": second output against the reference"]);
%!endfunction

%!test
%! for name = {"Vesk", "Vesk2"}
%!   s = 1 / (254 * strcmp (name{1}, "Vesk2") + 1);  # levels to the function's scale
%!   img = random_image ("double", name{1}, [30 20]);
%!   img(rand (30, 20) < 0.2) = NaN;
%!   some_pieces = random_image ("double", name{1}, [30 20]);
%!   some_pieces(1:10, 1:5) = NaN;
%!   cases = {NaN(3, 4), "all NaN"
%!            NaN, "one NaN"
%!            [NaN 5 5 NaN] * s, "NaN beside one level"
%!            [NaN 0 -0 NaN 3] * s, "-0 and 0 beside NaN"
%!            -zeros(2, 3), "-0 only, no NaN"
%!            [NaN 255 0 0 0] * s, "NaN and a rare bright element"
%!            img, "a fifth NaN"
%!            zeros(0, 3), "empty"};
%!   for k = 1:rows (cases)
%!     for cls = {"double", "single"}
%!       check_omitnan (name{1}, cast (cases{k, 1}, cls{1}), cases{k, 2});
%!     endfor
%!   endfor
%!   ## In pieces: NaN in some pieces only, and pieces all NaN.
%!   check_all_splits (name{1}, some_pieces, {"omitnan"}, "NaN in one corner");
%!   check_all_splits (name{1}, single (img), {"omitnan"}, "a fifth NaN");
%!   check_all_splits (name{1}, NaN (3, 4), {"omitnan"}, "all NaN");
%!   ## Classes without NaN: the option changes nothing.
%!   for cls = classes(3:end)
%!     x = random_image (cls{1}, name{1}, [5 6]);
%!     [first, second] = F_call (name{1}, x, "omitnan");
%!     [want_first, want_second] = F_call (name{1}, x);
%!     assert_same_bits (first, want_first, [name{1} ": 'omitnan' on " cls{1}]);
%!     assert_same_bits (second, want_second, [name{1} ": 'omitnan' on " cls{1}]);
%!   endfor
%! endfor

## Without 'omitnan' NaN is level 0, as before, in pieces too.
%!test
%! img = [NaN 0 3; 9 NaN 200];
%! for name = {"Vesk", "Vesk2"}
%!   x = img / (254 * strcmp (name{1}, "Vesk2") + 1);
%!   zeroed = x;
%!   zeroed(isnan (x)) = 0;
%!   [first, second] = F_call (name{1}, x);
%!   [want_first, want_second] = F_call (name{1}, zeroed);
%!   assert_same_bits (first, want_first, [name{1} ": NaN as level 0"]);
%!   assert_same_bits (second, want_second, [name{1} ": NaN as level 0"]);
%!   check_all_splits (name{1}, x, {}, "NaN as level 0");
%! endfor
