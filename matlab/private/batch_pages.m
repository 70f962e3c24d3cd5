function pages = batch_pages(file)
%BATCH_PAGES  How many images vesk_batch reads from a file with imread.
%   PAGES = batch_pages(FILE): the number of images (pages) of a TIFF or GIF
%   file, the formats that hold several (a time-lapse, a z-stack, frames),
%   as imfinfo counts them; 1 for a file of any other format, known by its
%   first four bytes (so that a PNG or JPEG costs no imfinfo, which reads
%   the whole file in Octave), and 1 where imfinfo fails (imread then says
%   what is wrong with the file).

pages = 1;
handle = fopen(file, 'r');
if handle < 0
    return;
end
start = reshape(fread(handle, 4, '*uint8'), 1, []);
fclose(handle);
% TIFF (II or MM, then 42: classic, or 43: BigTIFF, in that byte order) and GIF.
multiple = {uint8([73 73 42 0]), uint8([77 77 0 42]), uint8([73 73 43 0]), ...
            uint8([77 77 0 43]), uint8('GIF8')};
if ~any(cellfun(@(magic) isequal(start, magic), multiple))
    return;
end
try
    pages = max(1, numel(imfinfo(file)));
catch
    pages = 1;
end
end
