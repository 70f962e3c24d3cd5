function [levels, counts, countsOnly] = reference_pieces(x, args)
%REFERENCE_PIECES  The grey levels of a piece and the counts of its whole.
%   [LEVELS, COUNTS, COUNTSONLY] = reference_pieces(X, ARGS) for the values
%   X (double, on the grey-level scale 0..255) and ARGS, the arguments that
%   followed the image (a cell array: 'counts', 'omitnan', a counts vector):
%   LEVELS are X's grey levels by reference_level, NaN where X is NaN when
%   'omitnan' is among ARGS; COUNTS (256 x 1) the counts of the whole: the
%   counts vector in ARGS, otherwise X's own (the NaN left out); COUNTSONLY
%   is true when 'counts' is among ARGS. A piece that holds a level more
%   often than the given counts is an error (reference:notInCounts).

countsOnly = false;
omitNaN = false;
counts = [];
for k = 1:numel(args)
    if ischar(args{k}) && strcmpi(args{k}, 'counts')
        countsOnly = true;
    elseif ischar(args{k}) && strcmpi(args{k}, 'omitnan')
        omitNaN = true;
    else
        counts = double(args{k}(:));
    end
end

levels = reference_level(x);
if omitNaN
    levels(isnan(x)) = NaN;
end
kept = levels(~isnan(levels));
own = accumarray(kept(:) + 1, 1, [256 1]);
if isempty(counts)
    counts = own;
elseif any(own > counts)
    error('reference:notInCounts', 'the piece holds a level more often than the counts');
end
end
