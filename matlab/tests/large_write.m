## FILE = large_write (FOLDER, NAME, IMG, WRITER, OPTIONS): IMG written by a
## real writer into FOLDER/NAME.tif: "imwrite" (Octave's, striped), "vips"
## (libvips' tiffsave from the raw pixels, OPTIONS its options such as
## "--tile --compression deflate --bigtiff") or "tiffcp" (libtiff's, of the
## imwrite file, OPTIONS its options such as "-c lzw -t -w 32 -l 48").
function file = large_write (folder, name, img, writer, options)
  file = fullfile (folder, [name ".tif"]);
  switch (writer)
    case "imwrite"
      imwrite (img, file);
    case "vips"
      formats = struct ("uint8", "uchar", "uint16", "ushort", "int16", "short",
                        "single", "float", "double", "double");
      raw = [file ".raw"];
      fid = fopen (raw, "w");
      ## vips reads pixels row by row, samples interleaved
      fwrite (fid, permute (img, [3 2 1]), class (img));
      fclose (fid);
      run_command (sprintf ("vips rawload '%s' '%s.v' %d %d %d --format %s", raw, file,
                            columns (img), rows (img), size (img, 3), formats.(class (img))));
      run_command (sprintf ("vips tiffsave '%s.v' '%s' %s", file, file, options));
      delete (raw);
      delete ([file ".v"]);
    case "tiffcp"
      source = [file ".source.tif"];
      imwrite (img, source);
      run_command (sprintf ("tiffcp %s '%s' '%s'", options, source, file));
      delete (source);
  endswitch
endfunction

function run_command (command)
  [status, output] = system ([command " 2>&1"]);
  if (status != 0)
    error ("large_write: %s failed: %s", command, output);
  endif
endfunction
