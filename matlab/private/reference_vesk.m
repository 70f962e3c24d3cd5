function [map, dist] = reference_vesk(img, varargin)
%REFERENCE_VESK  Vesk's outputs, written plainly from their definitions.
%   [MAP, DIST] = reference_vesk(IMG) for a double image IMG. DIST(101) is
%   the lowest of the grey levels that share the smallest truncated
%   contrast, divided by 255.
%
%   COUNTS = reference_vesk(IMG, 'counts'): the number of IMG's elements
%   at each grey level 0..255 (256 x 1).
%
%   [MAP, DIST] = reference_vesk(PIECE, COUNTS): PIECE is part of a whole
%   whose counts are COUNTS. MAP is each element's contrast in the whole,
%   divided by the whole's normaliser; DIST(1:100) counts the piece's
%   elements per bucket of the whole's contrasts; DIST(101) is the whole's.
%
%   'omitnan' after the image leaves NaN elements out: they are in no count
%   and get NaN in MAP.

[levels, counts, countsOnly] = reference_pieces(img, varargin);
if countsOnly
    map = counts;
    return;
end
[table, normaliser] = reference_contrast_table(counts);
kept = ~isnan(levels);
map = NaN(size(img));
map(kept) = table(levels(kept) + 1) / normaliser;

dist = zeros(101, 1);
occurring = find(counts);
if isempty(occurring)
    return;
end
truncated = fix(table(occurring));
% Divide, then scale by 100, then truncate: 29 / 100 * 100 gives bucket 28.
% Bucket 100, the whole's largest contrast, lands in element 101, which is
% then overwritten.
bucket = fix(truncated / normaliser * 100);
pieceLevels = levels(kept);
pieceCounts = accumarray(pieceLevels(:) + 1, 1, [256 1]);
dist = accumarray(bucket + 1, pieceCounts(occurring), [101 1]);
[~, first] = min(truncated);  % min takes the first, the lowest of tied levels
dist(101) = (occurring(first) - 1) / 255;
end
