function varargout = standin_pieces (name, img, varargin)
  ## The pieces calls of Vesk and Vesk2 (counts = F (img, 'counts'),
  ## [map, second] = F (piece, counts), 'omitnan') written plainly from
  ## the M reference, for the suites of vesk_large while the plug-ins lack
  ## them. Only the suites put this folder on the path, and only when the
  ## plug-ins refuse the counts call.
  want_counts = false;
  omit = false;
  counts = [];
  for k = 1:numel (varargin)
    a = varargin{k};
    if (ischar (a) && strcmpi (a, "counts"))
      want_counts = true;
    elseif (ischar (a) && strcmpi (a, "omitnan"))
      omit = true;
    else
      counts = a(:);
    endif
  endfor
  if (strcmp (name, "Vesk"))
    x = as_grey_levels (img);
  else
    x = as_intensities (img) * 255;
  endif
  keep = true (size (x));
  if (omit)
    keep = ! isnan (x);
  endif
  levels = reference_level (x);
  own = accumarray (levels(keep) + 1, 1, [256 1]);
  if (want_counts)
    varargout{1} = own;
    return;
  endif
  if (isempty (counts))
    counts = own;
  endif
  if (any (own > counts))
    error ([name ":notInCounts"], "%s: the piece holds a level more often than counts", name);
  endif
  grey = (0:255)';
  table = abs (bsxfun (@minus, grey, grey')) * counts;
  table(counts == 0) = 0;
  normaliser = max (table);
  if (normaliser == 0)
    normaliser = 0.001;
  endif
  occurring = find (counts);
  [~, first] = min (table(occurring));
  least = 0;
  if (! isempty (occurring))
    least = occurring(first) - 1;
  endif
  magnitude = table(levels + 1) / normaliser;
  if (strcmp (name, "Vesk"))
    map = reshape (magnitude, size (img));
    map(! keep) = NaN;
    dist = zeros (101, 1);
    mine = find (own);
    if (! isempty (mine))
      bucket = fix (fix (table(mine)) / normaliser * 100);
      dist = accumarray (bucket + 1, own(mine), [101 1]);
    endif
    if (! isempty (occurring))
      dist(101) = least / 255;
    endif
    varargout = {map, dist};
  else
    smap = -magnitude;
    above = levels > least;
    smap(above) = magnitude(above);
    smap = reshape (smap, size (img));
    smap(! keep) = NaN;
    varargout = {smap, least / 255};
  endif
endfunction

function x = as_grey_levels (img)
  switch (class (img))
    case "uint16"
      x = round (double (img) / 257);
    case "int16"
      x = round ((double (img) + 32768) / 257);
    case "logical"
      x = 255 * double (img);
    otherwise
      x = double (img);
  endswitch
endfunction

function x = as_intensities (img)
  switch (class (img))
    case "uint8"
      x = double (img) / 255;
    case "uint16"
      x = double (img) / 65535;
    case "int16"
      x = (double (img) + 32768) / 65535;
    otherwise
      x = double (img);
  endswitch
endfunction
