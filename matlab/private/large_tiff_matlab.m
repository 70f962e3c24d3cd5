function varargout = large_tiff_matlab(command, file, varargin)
%LARGE_TIFF_MATLAB  vesk_large's block reader and writer in MATLAB (Tiff, fwrite).
%   The commands and results of vesk_tiff, which MATLAB cannot load:
%   INFO = large_tiff_matlab('info', FILE); [BLOCK, MAP] =
%   large_tiff_matlab('read', FILE, ROWS, COLS) through MATLAB's Tiff
%   (readEncodedTile, readEncodedStrip: only the tiles or strips the block
%   touches); large_tiff_matlab('prepare', FILE, SIZE, TILE, KIND),
%   large_tiff_matlab('write', FILE, SIZE, TILE, AT, MAP, KIND, SCALING) and
%   large_tiff_matlab('sync', FILE) write the same bytes as vesk_tiff: an
%   uncompressed tiled little-endian BigTIFF, directory first, each tile at
%   a place fixed by its index (large/tiff_blocks.cpp is the reference; the
%   suites compare the bytes of both). In MATLAB, 'prepare' extends a new
%   file with zeros: run it in one process before others write tiles.

switch command
    case 'info'
        t = Tiff(file, 'r');
        closer = onCleanup(@() close(t));
        varargout{1} = describe(t);
    case 'read'
        [varargout{1:2}] = readRegion(file, varargin{:});
    case 'prepare'
        layout = makeLayout(varargin{:});
        fid = openForWriting(file);
        writeAt(fid, 0, head(layout), file);
        fseek(fid, 0, 'eof');
        missing = layout.fileBytes - ftell(fid);
        while missing > 0
            chunk = min(missing, 2^26);
            writeAt(fid, layout.fileBytes - missing, zeros(chunk, 1, 'uint8'), file);
            missing = missing - chunk;
        end
        fclose(fid);
    case 'write'
        [sizes, tile, at, map, kind, scaling] = varargin{:};
        layout = makeLayout(sizes, tile, kind);
        data = converted(map, kind, scaling);
        fid = openForWriting(file);
        for y = at(1):tile(1):at(1) + size(data, 1) - 1
            for x = at(2):tile(2):at(2) + size(data, 2) - 1
                rows = y:min(y + tile(1) - 1, at(1) + size(data, 1) - 1);
                cols = x:min(x + tile(2) - 1, at(2) + size(data, 2) - 1);
                block = zeros(tile, 'like', data);
                block(1:numel(rows), 1:numel(cols)) = data(rows - at(1) + 1, cols - at(2) + 1);
                index = floor((y - 1) / tile(1)) * layout.tilesAcross + floor((x - 1) / tile(2));
                bytes = typecast(reshape(block.', [], 1), 'uint8');  % row by row
                writeAt(fid, layout.firstTile + index * layout.tileBytes, bytes, file);
            end
        end
        fclose(fid);
    case 'sync'
        % MATLAB has no fsync; the rename follows a closed file.
    otherwise
        error('vesk_tiff:usage', 'unknown command %s', command);
end
end

function info = describe(t)
info.Height = getTag(t, 'ImageLength');
info.Width = getTag(t, 'ImageWidth');
bits = getTag(t, 'BitsPerSample');
format = Tiff.SampleFormat.UInt;
try
    format = getTag(t, 'SampleFormat');
catch
end
kinds = {8, Tiff.SampleFormat.UInt, 'uint8'; 16, Tiff.SampleFormat.UInt, 'uint16'; ...
         16, Tiff.SampleFormat.Int, 'int16'; 32, Tiff.SampleFormat.IEEEFP, 'single'; ...
         64, Tiff.SampleFormat.IEEEFP, 'double'; 1, Tiff.SampleFormat.UInt, 'logical'};
match = find([kinds{:, 1}] == bits & [kinds{:, 2}] == format, 1);
if isempty(match)
    error('vesk_tiff:pixelType', 'pixels of %d bits, sample format %d cannot be read in blocks', ...
          bits, format);
end
info.Class = kinds{match, 3};
photometric = getTag(t, 'Photometric');
if photometric == Tiff.Photometric.YCbCr && getTag(t, 'Compression') == Tiff.Compression.JPEG
    setTag(t, 'JPEGColorMode', Tiff.JPEGColorMode.RGB);
end
info.Samples = 1 + 2 * any(photometric == [Tiff.Photometric.RGB, Tiff.Photometric.YCbCr]);
info.Tiled = isTiled(t);
info.Colormap = zeros(0, 3);
if photometric == Tiff.Photometric.Palette
    info.Colormap = getTag(t, 'ColorMap');
end
info.MinIsWhite = photometric == Tiff.Photometric.MinIsWhite;
end

function [block, colours] = readRegion(file, rows, cols)
t = Tiff(file, 'r');
closer = onCleanup(@() close(t));
info = describe(t);
colours = info.Colormap;
block = zeros(rows(2) - rows(1) + 1, cols(2) - cols(1) + 1, info.Samples, info.Class);
if info.Tiled
    chunk = [getTag(t, 'TileLength'), getTag(t, 'TileWidth')];
else
    chunk = [getTag(t, 'RowsPerStrip'), info.Width];
    chunk(1) = min(chunk(1), info.Height);
end
for y = floor((rows(1) - 1) / chunk(1)) * chunk(1) + 1:chunk(1):rows(2)
    for x = floor((cols(1) - 1) / chunk(2)) * chunk(2) + 1:chunk(2):cols(2)
        try
            if info.Tiled
                data = readEncodedTile(t, computeTile(t, [y x]));
            else
                data = readEncodedStrip(t, computeStrip(t, y));
            end
        catch err
            error('vesk_tiff:unreadable', 'the tile or strip at row %d, column %d of %s cannot be read: %s', ...
                  y, x, file, err.message);
        end
        r = max(rows(1), y):min(rows(2), y + size(data, 1) - 1);
        c = max(cols(1), x):min(cols(2), x + size(data, 2) - 1);
        block(r - rows(1) + 1, c - cols(1) + 1, :) = data(r - y + 1, c - x + 1, 1:info.Samples);
    end
end
if info.MinIsWhite && islogical(block)
    block = ~block;
end
end

function layout = makeLayout(sizes, tile, kind)
bytes = struct('double', 8, 'single', 4, 'uint16', 2, 'uint8', 1);
layout.sizes = sizes;
layout.tile = tile;
layout.kind = kind;
layout.tilesAcross = ceil(sizes(2) / tile(2));
layout.tileCount = layout.tilesAcross * ceil(sizes(1) / tile(1));
layout.sampleBytes = bytes.(kind);
layout.tileBytes = tile(1) * tile(2) * layout.sampleBytes;
arrays = 0;
if layout.tileCount > 1
    arrays = 16 * layout.tileCount;
end
layout.firstTile = ceil((16 + 8 + 12 * 20 + 8 + arrays) / 4096) * 4096;
layout.fileBytes = layout.firstTile + layout.tileCount * layout.tileBytes;
end

function bytes = head(layout)
% Header, the one directory (12 entries, ascending tags) and the arrays.
n = layout.tileCount;
offsetsAt = 16 + 8 + 12 * 20 + 8;
countsAt = offsetsAt + 8 * n;
if n > 1
    offsets = offsetsAt;
    counts = countsAt;
else
    offsets = layout.firstTile;
    counts = layout.tileBytes;
end
format = 1;
if any(strcmp(layout.kind, {'double', 'single'}))
    format = 3;
end
% tag, type (3 SHORT, 4 LONG, 16 LONG8), count, value
entries = [256 4 1 layout.sizes(2); 257 4 1 layout.sizes(1); 258 3 1 8 * layout.sampleBytes;
           259 3 1 1; 262 3 1 1; 277 3 1 1; 284 3 1 1; 322 4 1 layout.tile(2);
           323 4 1 layout.tile(1); 324 16 n offsets; 325 16 n counts; 339 3 1 format];
bytes = zeros(layout.firstTile, 1, 'uint8');
bytes(1:16) = [uint8('II'), le(43, 2), le(8, 2), le(0, 2), le(16, 8)]';
at = 16;
bytes(at + (1:8)) = le(12, 8);
at = at + 8;
for k = 1:12
    bytes(at + (1:20)) = [le(entries(k, 1), 2), le(entries(k, 2), 2), le(entries(k, 3), 8), ...
                          le(entries(k, 4), 8)]';
    at = at + 20;
end
if n > 1
    place = layout.firstTile + (0:n - 1)' * layout.tileBytes;
    bytes(offsetsAt + 1:offsetsAt + 8 * n) = typecast(uint64(place), 'uint8');
    bytes(countsAt + 1:countsAt + 8 * n) = typecast(repmat(uint64(layout.tileBytes), n, 1), 'uint8');
end
end

function bytes = le(value, width)
% VALUE as WIDTH little-endian bytes (a whole number below 2^53).
bytes = zeros(1, width, 'uint8');
for k = 1:width
    bytes(k) = mod(value, 256);
    value = floor(value / 256);
end
end

function data = converted(map, kind, scaling)
switch kind
    case 'double'
        data = map;
    case 'single'
        data = single(map);
    otherwise
        data = cast((map + scaling(1)) * scaling(2), kind);
end
end

function fid = openForWriting(file)
fid = fopen(file, 'r+', 'ieee-le');
if fid < 0
    fid = fopen(file, 'a');  % creates, never truncates
    if fid >= 0
        fclose(fid);
    end
    fid = fopen(file, 'r+', 'ieee-le');
end
if fid < 0
    error('vesk_tiff:writeFailed', 'cannot open %s for writing', file);
end
end

function writeAt(fid, offset, bytes, file)
if fseek(fid, offset, 'bof') ~= 0 || fwrite(fid, bytes, 'uint8') ~= numel(bytes)
    fclose(fid);
    error('vesk_tiff:writeFailed', 'cannot write %s (is the disk full?)', file);
end
end
