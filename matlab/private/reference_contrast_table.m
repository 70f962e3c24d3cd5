function [table, normaliser] = reference_contrast_table(counts)
%REFERENCE_CONTRAST_TABLE  Per grey level its contrast in a whole of these counts.
%   [TABLE, NORMALISER] = reference_contrast_table(COUNTS): COUNTS holds
%   per grey level 0..255 (rows 1..256) the number of elements of the whole
%   at that level. TABLE holds per level its contrast, the sum of
%   |level - element's level| over all elements of the whole (0 for levels
%   that do not occur); NORMALISER the divisor of every normalised
%   contrast: the largest contrast, 0.001 when it is 0.

counts = double(counts(:));
grey = (0:255)';
% Each product and partial sum is a whole number at most 255 times the
% total, exact in a double for totals up to 2^53 / 255, in any order.
table = abs(bsxfun(@minus, grey, grey')) * counts;
table(counts == 0) = 0;
normaliser = max(table);
if normaliser == 0
    normaliser = 0.001;
end
end
