## CASES = refused_calls (): every refused call, one row each: the call (F
## is the function), the identifier's reason, a piece of the advice the
## message must give; those of the refused integer classes from
## refused_integer_classes.m. Run by rejection_suite and native_suite, which load the
## image package first (im2uint16, im2int16, im2single).
function cases = refused_calls ()
  cases = {
    "F ();",                                   "nargin",    "at most two more inputs"
    "F (1, 2, 3, 4);",                         "nargin",    "(piece, counts)"
    "F (1, 'omitnan', ones (256, 1), 'counts');", "nargin", "(piece, counts)"
    "[a, b, c] = F (1);",                      "nargout",   "at most two outputs"
    "F ('abc');",                              "unsupportedClass", "class char"
    "F ({1});",                                "unsupportedClass", "class cell"
    "F (struct ('a', 1));",                    "unsupportedClass", "class struct"
    "F (@sin);",                               "unsupportedClass", "class function_handle"
    "F (photograph ('astronaut.png'));",       "notMatrix", "rgb2gray(img)"
    "F (im2uint16 (photograph ('astronaut.png')));", "notMatrix", "rgb2gray(img)"
    "F (im2single (photograph ('astronaut.png')));", "notMatrix", "rgb2gray(img)"
    "F (im2int16 (photograph ('astronaut.png')));",  "notMatrix", "rgb2gray(im2uint16(img))"
    "F (photograph ('astronaut.png') > 100);", "notMatrix", "any(img, 3)"
    "F (sparse (true (3)));",                  "sparse",    "full(img)"
    "F (complex (single (1), 1));",            "complex",   "real(img)"
    "F (sparse (eye (3)));",                   "sparse",    "full(img)"
    "F (complex (ones (2), 1));",              "complex",   "real(img)"
    "F (complex (1, 0));",                     "complex",   "real(img)"
    "F (double (photograph ('astronaut.png')));", "notMatrix", "rgb2gray(img)"
    "F (zeros (2, 2, 2));",                    "notMatrix", "rgb2gray(img)"
    "F (zeros (0, 2^31));",                    "tooLarge",  "0 x 2147483648"
    "F (zeros (2^31, 0));",                    "tooLarge",  "2147483648 x 0"
    "F (sparse (complex (eye (2), 1)));",      "sparse",    "full(img)"
    "F (zeros (0, 4, 3));",                    "notMatrix", "3 dimensions"
    "F (zeros (0, 2^62));",                    "tooLarge",  "0 x 4611686018427387904"
    "F (zeros (2^31, 0));",                    "tooLarge",  "(piece, 'counts') over all its pieces"
    "F (zeros (0, 2^31));",                    "tooLarge",  "at most 2147483647 (2^31 - 1) elements, each dimension below 2^31"
    "F (containers.Map ());",                  "unsupportedClass", "numeric image matrix"
    ## The arguments after the image: the options 'counts' and 'omitnan'
    ## and the counts of a whole (one vector of 256 elements).
    "[a, b] = F (1, 'counts');",               "nargout",   "one output with 'counts'"
    "[a, b] = F (1, 'omitnan', 'COUNTS');",    "nargout",   "one output with 'counts'"
    "F (1, 'count');",                         "option",    "'counts' and 'omitnan'"
    "F (1, 'omitnans');",                      "option",    "'omitnans'"
    "F (1, '');",                              "option",    "''"
    "F (1, ['omitnan'; 'omitnan']);",          "option",    "'counts' and 'omitnan'"
    "F (1, {1});",                             "option",    "class cell"
    "F (1, struct ('counts', 1));",            "option",    "class struct"
    "F (1, 'counts', 'counts');",              "option",    "'counts' twice"
    "F (1, 'omitnan', 'OmitNaN');",            "option",    "'omitnan' twice"
    "F (1, ones (256, 1), ones (256, 1));",    "option",    "Sum the counts of all the pieces"
    "F (1, 'counts', ones (256, 1));",         "option",    "not both"
    "F (1, ones (256, 1), 'counts');",         "option",    "not both"
    "F (1, 2);",                               "countsType", "double vector of 256 elements"
    "F (1, single (ones (256, 1)));",          "countsType", "single array of 256 x 1"
    "F (1, uint8 (ones (256, 1)));",           "countsType", "uint8 array of 256 x 1"
    "F (1, true (1, 256));",                   "countsType", "logical array of 1 x 256"
    "F (1, ones (255, 1));",                   "countsType", "255 x 1"
    "F (1, ones (257, 1));",                   "countsType", "257 x 1"
    "F (1, ones (16, 16));",                   "countsType", "16 x 16"
    "F (1, ones (1, 1, 256));",                "countsType", "3 dimensions"
    "F (1, sparse (ones (256, 1)));",          "countsType", "sparse double"
    "F (1, complex (ones (256, 1), 0));",      "countsType", "complex double"
    "F (1, zeros (0, 1));",                    "countsType", "0 x 1"
    "F (1, [NaN; ones(255, 1)]);",             "countsValue", "grey level 0 (element 1) is NaN"
    "F (1, [ones(255, 1); Inf]);",             "countsValue", "grey level 255 (element 256) is Inf"
    "F (1, [1; -1; ones(254, 1)]);",           "countsValue", "grey level 1 (element 2) is -1"
    "F (1, [0.5; ones(255, 1)]);",             "countsValue", "is 0.5"
    "F (1, [1; -0.25; ones(254, 1)]);",        "countsValue", "is -0.25"
    "F (1, [1e300; ones(255, 1)]);",           "countsTotal", "at most 35322350018592"
    "F (1, [35322350018592 - 254; ones(255, 1)]);", "countsTotal", "35322350018593"
    "F (1, repmat (2^53, 256, 1));",           "countsTotal", "at most 35322350018592"
    "F (zeros (3), [8; zeros(255, 1)]);",      "notInCounts", "grey level 0"
    "F (1, zeros (256, 1));",                  "notInCounts", "(piece, 'counts')"
    "F (uint8 ([5 5 0]), [1; 0; 0; 0; 0; 1; zeros(250, 1)]);", "notInCounts", "grey level"
    "F (zeros (3, 3, 2), ones (256, 1));",     "notMatrix", "one map over all slices is reshape("
    "F (zeros (0, 2^31));",                    "tooLarge",  "'counts'"
  };
  ## Every refused integer class: small, photograph-sized and in colour.
  refused = refused_integer_classes ();
  for k = 1:rows (refused)
    cls = refused{k, 1};
    cases(end+1:end+3, :) = {
      sprintf("F (%s ([1 2]));", cls),                          "unsupportedClass", ["class " cls]
      sprintf("F (%s (photograph ('camera.png')));", cls),      "unsupportedClass", ["class " cls]
      sprintf("F (%s (photograph ('astronaut.png')));", cls),   "unsupportedClass", "more than two dimensions"};
  endfor
endfunction
