## large_setup (): what the vesk_large suites need, checked: vesk_tiff.oct
## built (the suites are skipped otherwise) and the plug-ins' pieces calls.
function large_setup ()
  if (exist ("vesk_tiff") != 3)
    error ("large_setup: vesk_tiff.oct is not built (libtiff's headers missing?)");
  endif
  assert (isequal (size (Vesk (uint8 (1), "counts")), [256 1]));
endfunction
