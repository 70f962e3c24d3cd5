## assert_same_values (ACTUAL, EXPECTED, WHAT): as assert_same_bits, except
## that a NaN matches a NaN whatever its sign and payload (hosts and
## compilers make NaN with different bits); every other element bit for bit.
function assert_same_values (actual, expected, what)
  if (nargin < 3)
    what = "result";
  endif
  if (! isequal (size (actual), size (expected)))
    error ("%s: size %s, expected %s", what, mat2str (size (actual)),
           mat2str (size (expected)));
  endif
  nan_differ = find (isnan (actual) != isnan (expected));
  if (! isempty (nan_differ))
    k = nan_differ(1);
    error ("%s: %d elements differ in being NaN; first at %d: %.17g, expected %.17g",
           what, numel (nan_differ), k, actual(k), expected(k));
  endif
  both = isnan (expected);
  actual(both) = 0;
  expected(both) = 0;
  assert_same_bits (actual, expected, what);
endfunction
