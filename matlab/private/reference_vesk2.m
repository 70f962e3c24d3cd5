function [smap, level] = reference_vesk2(img, varargin)
%REFERENCE_VESK2  Vesk2's outputs, written plainly from their definitions.
%   [SMAP, LEVEL] = reference_vesk2(IMG) for a double image IMG of
%   intensities. LEVEL is the lowest of the levels that share the smallest
%   contrast, divided by 255.
%
%   COUNTS = reference_vesk2(IMG, 'counts'): the number of IMG's elements
%   at each grey level 0..255 (256 x 1).
%
%   [SMAP, LEVEL] = reference_vesk2(PIECE, COUNTS): PIECE is part of a
%   whole whose counts are COUNTS; contrasts, normaliser and LEVEL are the
%   whole's.
%
%   'omitnan' after the image leaves NaN elements out: they are in no count
%   and get NaN in SMAP.

[levels, counts, countsOnly] = reference_pieces(img * 255, varargin);
if countsOnly
    smap = counts;
    return;
end
[table, normaliser] = reference_contrast_table(counts);

least = 0;
occurring = find(counts);
if ~isempty(occurring)
    [~, first] = min(table(occurring));  % the lowest of tied levels
    least = occurring(first) - 1;
end
level = least / 255;

kept = ~isnan(levels);
magnitude = table(levels(kept) + 1) / normaliser;
above = levels(kept) > least;
signed = -magnitude;            % a 0 becomes -0
signed(above) = magnitude(above);
smap = NaN(size(img));
smap(kept) = signed;
end
