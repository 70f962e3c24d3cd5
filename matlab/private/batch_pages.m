function [pages, message] = batch_pages(file)
%BATCH_PAGES  How many images vesk_batch reads from a file with imread.
%   PAGES = batch_pages(FILE): the number of images (pages) of a TIFF file
%   (a time-lapse, a z-stack as microscopes and ImageJ write them), as
%   imfinfo counts them; 1 for a file of any other format, known by its
%   first four bytes (so that a PNG or JPEG costs no imfinfo, which reads
%   the whole file in Octave). PAGES 0 where imfinfo fails on a TIFF file
%   (damaged), MESSAGE its error: pages could be lost.

pages = 1;
message = '';
handle = fopen(file, 'r');
if handle < 0
    return;
end
start = reshape(fread(handle, 4, '*uint8'), 1, []);
fclose(handle);
% TIFF: II or MM, then 42 (classic) or 43 (BigTIFF) in that byte order.
multiple = {uint8([73 73 42 0]), uint8([77 77 0 42]), uint8([73 73 43 0]), uint8([77 77 0 43])};
if ~any(cellfun(@(magic) isequal(start, magic), multiple))
    return;
end
try
    pages = max(1, numel(imfinfo(file)));
catch err
    pages = 0;
    message = err.message;
end
end
