## large_setup (): the path of the vesk_large suites. The plug-ins' pieces
## calls (counts = Vesk (img, 'counts'), Vesk (piece, counts)) come from the
## plug-ins where they have them, else from the stand-in written from the M
## reference (pieces_standin/), which is then put first on the path.
function large_setup ()
  try
    Vesk (uint8 (1), "counts");
  catch
    addpath (fullfile (fileparts (mfilename ("fullpath")), "pieces_standin"));
  end_try_catch
  if (exist ("vesk_tiff") != 3)
    error ("large_setup: vesk_tiff.oct is not built (libtiff's headers missing?)");
  endif
endfunction
