function result = vesk_large(inputFile, outputFolder, varargin)
%VESK_LARGE  Contrast maps of an image larger than memory, from file to file, block by block.
%   RESULT = vesk_large(INPUT_FILE, OUTPUT_FOLDER) reads the TIFF or
%   BigTIFF file INPUT_FILE (striped or tiled; uncompressed, Deflate, LZW,
%   JPEG and whatever else libtiff decodes; grey 8- or 16-bit, 32- or
%   64-bit float, 1-bit, RGB or palette) block by block, twice: the first
%   pass sums every block's level counts, Vesk(BLOCK, 'counts') and
%   Vesk2(BLOCK, 'counts'); the second writes every block's maps,
%   Vesk(BLOCK, COUNTS) and Vesk2(BLOCK, COUNTS), which equal bit for bit
%   the maps of the whole image at those pixels. Memory stays bounded by
%   the block size whatever the size of the image. Colour and palette
%   images are converted to grey block by block as vesk_batch converts
%   them.
%
%   Into OUTPUT_FOLDER, for NAME (the input's name without extension):
%     NAME_vesk.tif, NAME_vesk2.tif  the maps: tiled (256 x 256),
%                        uncompressed, little-endian BigTIFF of 64-bit
%                        floats, every bit of the doubles the plug-ins
%                        return; MATLAB (Tiff, blockedImage), Octave
%                        (vesk_tiff), Python (tifffile) and libtiff read
%                        them tile by tile
%     NAME_vesk_single.tif, ..._uint8.tif, ..._uint16.tif
%                        with 'Kinds': single precision, or a picture to
%                        view scaled to 0..255 or 0..65535 (Vesk's 0..1,
%                        Vesk2's -1..1 over the whole range)
%     NAME_vesk.png, NAME_vesk2.png  overviews of the maps (at most
%                        'Overview' pixels on the longer side), in the
%                        demo's colours
%     NAME_vesk_dist.csv Vesk's distribution (101 rows), NAME_vesk2_level.txt
%                        Vesk2's least-contrast level, NAME_counts.csv the
%                        level counts (a column per function)
%   RESULT: a struct with fields File, Size ([rows columns]), Blocks,
%   Counts (256 x 1 per function, fields Vesk and Vesk2), Distribution
%   (Vesk's 101 x 1), Level (Vesk2's), Files (the files written, full
%   paths), Complete (false only for a share that left work to others).
%
%   Every output is written under a temporary name inside the folder
%   OUTPUT_FOLDER/.NAME.vesk_large and renamed when complete; nothing has
%   its final name before it is whole. The state of the run lives in that
%   folder too: a run stopped at any moment and started again with the same
%   arguments resumes from the blocks done and writes the same bytes as a
%   run never stopped. The folder is removed at the end.
%
%   Name-value options:
%     'Name'       NAME of the outputs (default: INPUT_FILE's name)
%     'BlockSize'  [rows columns] of a block (default [1024 1024]), whole
%                  multiples of 'TileSize'; the memory of a run is a few
%                  times a block's pixels x 8 bytes
%     'TileSize'   [rows columns] of the output's tiles (default
%                  [256 256]), multiples of 16
%     'Functions'  'Vesk', 'Vesk2' or both (default {'Vesk', 'Vesk2'})
%     'Kinds'      which files of each map: any of 'double' (default),
%                  'single', 'uint8', 'uint16'
%     'Overview'   longer side of the overview PNG (default 1024; 0: none)
%     'OmitNaN'    true: NaN pixels of float images left out (NaN in the
%                  map), as the plug-ins' 'omitnan' (default false)
%     'Shard'      [K N]: this process's share K of N of the blocks
%                  (default [1 1]); see vesk_large_array.sh
%     'Pass'       'both' (default), 'counts' (first pass only: the
%                  share's counts) or 'maps' (second pass only: the counts
%                  of all N shares summed, the share's blocks written; the
%                  share that finds every block written renames the
%                  outputs)
%     'Progress'   true (default): a line every 5 seconds with the blocks
%                  done, the rate and the time left
%
%   Errors have identifiers vesk_large:<reason> (nargin, option, input,
%   folder, noReader, otherRun, countsMissing, writeFailed) or
%   vesk_tiff:<reason> from the block reader (notTiff, unreadable,
%   compression, pixelType, writeFailed among them). In Octave the block
%   reader is vesk_tiff, compiled against libtiff; in MATLAB it is Tiff.
%
%   Example:
%     r = vesk_large('slide.tif', 'maps', 'Kinds', {'double', 'uint8'});
%     t = Tiff(fullfile('maps', 'slide_vesk.tif'));   % MATLAB
%     tile = vesk_tiff('read', fullfile('maps', 'slide_vesk.tif'), [1 256], [1 256]);
%
%   See also Vesk, Vesk2, vesk_batch, vesk_tiff.

if nargin < 2
    error('vesk_large:nargin', 'vesk_large needs an input file and an output folder');
end
settings = large_options(inputFile, outputFolder, varargin{:});
reader = large_reader(settings.inputFile);
job = largeJob(settings, reader.info);
result = struct('File', settings.inputFile, 'Size', [job.height job.width], ...
                'Blocks', job.blockCount, 'Counts', struct(), 'Distribution', [], ...
                'Level', [], 'Files', {{}}, 'Complete', false);
if finished(job)
    result = finishedResult(job, result);
    return;
end
state = prepareState(job);
largeProgress('start', job);
if ~strcmp(settings.pass, 'maps')
    countShare(job, state, reader);
end
if strcmp(settings.pass, 'counts')
    return;
end
totals = summedCounts(job, state);
for f = 1:numel(job.functions)
    result.Counts.(job.functions{f}) = totals.counts(:, f);
end
mapShare(job, state, reader, totals);
if allBlocksDone(job, state)
    [result.Distribution, result.Level] = distributionAndLevel(job, totals.counts);
    try
        result.Files = finish(job, state, totals, result);
    catch err
        % Another share finished first and removed the state folder.
        if ~finished(job)
            rethrow(err);
        end
        result.Files = finishedFiles(job);
    end
    result.Complete = true;
end
largeProgress('finish', job);
end

% ---------------------------------------------------------------- the job

function job = largeJob(settings, info)
% Everything a run's outputs depend on, and the block grid.
job = settings;
job.height = info.Height;
job.width = info.Width;
job.info = info;
job.blockRows = ceil(job.height / job.blockSize(1));
job.blockCols = ceil(job.width / job.blockSize(2));
job.blockCount = job.blockRows * job.blockCols;
k = job.shard(1);
n = job.shard(2);
job.firstBlock = floor((k - 1) * job.blockCount / n) + 1;
job.lastBlock = floor(k * job.blockCount / n);
% The overview's grid: none without an overview (the grid of stride 1 would
% be every pixel of the image, in memory).
job.overviewRows = zeros(1, 0);
job.overviewCols = zeros(1, 0);
if job.overview > 0
    stride = max(1, ceil(max(job.height, job.width) / job.overview));
    job.overviewRows = 1:stride:job.height;
    job.overviewCols = 1:stride:job.width;
end
job.stateFolder = fullfile(job.outputFolder, ['.' job.name '.vesk_large']);
job.outputs = {};
for f = 1:numel(job.functions)
    for q = 1:numel(job.kinds)
        suffix = '';
        if ~strcmp(job.kinds{q}, 'double')
            suffix = ['_' job.kinds{q}];
        end
        job.outputs(end + 1, :) = {f, job.kinds{q}, ...
            [job.name '_' lower(job.functions{f}) suffix '.tif']};
    end
end
end

function [rows, cols] = blockRange(job, k)
% Rows and columns of block K, blocks in row-major order.
br = floor((k - 1) / job.blockCols);
bc = k - 1 - br * job.blockCols;
rows = [br * job.blockSize(1) + 1, min((br + 1) * job.blockSize(1), job.height)];
cols = [bc * job.blockSize(2) + 1, min((bc + 1) * job.blockSize(2), job.width)];
end

function state = prepareState(job)
% The state folder, and the record of what the run is (the input file's
% size and date, every option the outputs depend on): a later run resumes
% only the same job.
state.folder = job.stateFolder;
if ~isfolder(state.folder)
    [made, message] = mkdir(state.folder);
    if ~made && ~isfolder(state.folder)
        error('vesk_large:folder', 'cannot make the folder %s: %s', state.folder, message);
    end
end
listing = dir(job.inputFile);
record = struct('input', job.inputFile, 'bytes', listing.bytes, 'date', listing.datenum, ...
                'size', [job.height job.width], 'blockSize', job.blockSize, ...
                'tileSize', job.tileSize, 'functions', {job.functions}, ...
                'kinds', {job.kinds}, 'overview', job.overview, 'omitNaN', job.omitNaN);
state.recordFile = fullfile(state.folder, 'job.mat');
if exist(state.recordFile, 'file')
    saved = load(state.recordFile);
    if ~isequal(saved.record, record)
        error('vesk_large:otherRun', ['%s holds the state of another run (another input file, ' ...
              'or other options) of the outputs %s: remove that folder to start again, or ' ...
              'choose another Name'], state.folder, job.name);
    end
else
    try
        largeSave(state.folder, state.recordFile, struct('record', record));
    catch err
        error('vesk_large:folder', 'cannot write into the output folder %s: %s', ...
              job.outputFolder, err.message);
    end
end
end

% ---------------------------------------------------------------- pass 1

function file = countsFile(job, k, n)
file = fullfile(job.stateFolder, sprintf('counts-%d-of-%d.mat', k, n));
end

function countShare(job, state, reader)
% The first pass over this share's blocks: their summed counts and the
% overview's pixels, kept in the share's counts file, saved every few
% seconds and at the end, so that a stopped run goes on from there.
file = countsFile(job, job.shard(1), job.shard(2));
if exist(file, 'file')
    share = load(file);
else
    share = struct('next', job.firstBlock, 'counts', zeros(256, numel(job.functions)), ...
                   'overview', [], 'overviewMask', false(numel(job.overviewRows), ...
                   numel(job.overviewCols)));
end
if share.next > job.lastBlock
    return;
end
largeProgress('pass', 'counts', share.next - job.firstBlock, job.lastBlock - job.firstBlock + 1);
% The overview and its mask are filled in place as local variables (a
% function taking and returning them would copy both at every block), and
% put into the share only to be saved.
overview = share.overview;
mask = share.overviewMask;
saved = tic;
for k = share.next:job.lastBlock
    [rows, cols] = blockRange(job, k);
    grey = greyBlock(job, reader, rows, cols);
    for f = 1:numel(job.functions)
        share.counts(:, f) = share.counts(:, f) + callPlugin(job, f, grey, 'counts');
    end
    % The block's pixels on the overview's grid, in the grey image's class.
    [r, c, blockRows, blockCols] = overviewPlaces(job, rows, cols);
    if isempty(overview)
        overview = zeros(numel(job.overviewRows), numel(job.overviewCols), class(grey));
    end
    overview(r, c) = grey(blockRows, blockCols);
    mask(r, c) = true;
    share.next = k + 1;
    if toc(saved) >= 5 || k == job.lastBlock
        share.overview = overview;
        share.overviewMask = mask;
        largeSave(job.stateFolder, file, share);
        share.overview = [];
        share.overviewMask = [];
        saved = tic;
    end
    largeProgress('block');
end
end

function [r, c, blockRows, blockCols] = overviewPlaces(job, rows, cols)
% The overview's rows R and columns C in the block, and the block's rows
% and columns on them.
r = find(job.overviewRows >= rows(1) & job.overviewRows <= rows(2));
c = find(job.overviewCols >= cols(1) & job.overviewCols <= cols(2));
blockRows = job.overviewRows(r) - rows(1) + 1;
blockCols = job.overviewCols(c) - cols(1) + 1;
end

function totals = summedCounts(job, state) %#ok<INUSD>
% The counts of every share of this run's split, summed; each share's
% first pass must be complete.
n = job.shard(2);
totals.counts = zeros(256, numel(job.functions));
totals.overview = [];
totals.overviewMask = false(numel(job.overviewRows), numel(job.overviewCols));
missing = [];
for k = 1:n
    file = countsFile(job, k, n);
    last = floor(k * job.blockCount / n);
    if ~exist(file, 'file')
        missing(end + 1) = k; %#ok<AGROW>
        continue;
    end
    share = load(file);
    if share.next <= last
        missing(end + 1) = k; %#ok<AGROW>
        continue;
    end
    totals.counts = totals.counts + share.counts;
    if ~isempty(share.overview)
        if isempty(totals.overview)
            totals.overview = share.overview;
        end
        totals.overview(share.overviewMask) = share.overview(share.overviewMask);
        totals.overviewMask = totals.overviewMask | share.overviewMask;
    end
end
if ~isempty(missing)
    error('vesk_large:countsMissing', ['the counts of share(s) %s of %d are missing or ' ...
          'incomplete: run the first pass (''Pass'', ''counts'') of those shares first'], ...
          mat2str(missing), n);
end
end

% ---------------------------------------------------------------- pass 2

function mapShare(job, state, reader, totals)
% The second pass over this share's blocks not yet written: each block's
% maps against the whole's counts, written into every output's tiles, then
% the block marked done.
for q = 1:size(job.outputs, 1)
    % Not once renamed: a run stopped while it renamed them goes on here
    % with every block written.
    if ~exist(fullfile(job.outputFolder, job.outputs{q, 3}), 'file')
        vesk_tiff_call(job, 'prepare', temporaryOutput(job, q), [job.height job.width], ...
                       job.tileSize, job.outputs{q, 2});
    end
end
doneFile = fullfile(state.folder, sprintf('done-%d-of-%d.bin', job.shard(1), job.shard(2)));
if ~exist(doneFile, 'file')
    largeSave(job.stateFolder, doneFile, @(temporary) writeBytes(temporary, zeros(job.blockCount, 1, 'uint8')));
end
done = doneBlocks(job, state);
todo = find(~done(job.firstBlock:job.lastBlock)) + job.firstBlock - 1;
largeProgress('pass', 'maps', job.lastBlock - job.firstBlock + 1 - numel(todo), ...
              job.lastBlock - job.firstBlock + 1);
% Each output's file and scaling, and each function's outputs, once.
targets = cell(1, size(job.outputs, 1));
scalings = cell(1, size(job.outputs, 1));
for q = 1:size(job.outputs, 1)
    targets{q} = temporaryOutput(job, q);
    scalings{q} = viewScaling(job.outputs{q, 2}, job.functions{job.outputs{q, 1}});
end
outputsOf = cell(1, numel(job.functions));
for f = 1:numel(job.functions)
    outputsOf{f} = find([job.outputs{:, 1}] == f);
end
for k = todo(:)'
    [rows, cols] = blockRange(job, k);
    grey = greyBlock(job, reader, rows, cols);
    for f = 1:numel(job.functions)
        map = callPlugin(job, f, grey, totals.counts(:, f));
        for q = outputsOf{f}
            vesk_tiff_call(job, 'write', targets{q}, [job.height job.width], ...
                           job.tileSize, [rows(1) cols(1)], map, job.outputs{q, 2}, scalings{q});
        end
        map = []; %#ok<NASGU> released before the next function's map
    end
    markDone(doneFile, k);
    largeProgress('block');
end
end

function scaling = viewScaling(kind, functionName)
% [OFFSET SCALE] of a picture to view: (map + OFFSET) * SCALE spans the
% kind's range over the function's whole range (Vesk 0..1, Vesk2 -1..1).
top = 1;
if ismember(kind, {'uint8', 'uint16'})
    top = double(intmax(kind));
end
if strcmp(functionName, 'Vesk2')
    scaling = [1, top / 2];
else
    scaling = [0, top];
end
end

function file = temporaryOutput(job, q)
file = fullfile(job.stateFolder, job.outputs{q, 3});
end

function writeBytes(file, bytes)
fid = fopen(file, 'w');
if fid < 0
    error('vesk_large:writeFailed', 'cannot write %s', file);
end
count = fwrite(fid, bytes, 'uint8');
status = fclose(fid);
if count ~= numel(bytes) || status ~= 0
    error('vesk_large:writeFailed', 'cannot write %s (is the disk full?)', file);
end
end

function markDone(doneFile, k)
% One byte at the block's place: written whole or not at all.
fid = fopen(doneFile, 'r+');
if fid < 0
    error('vesk_large:writeFailed', 'cannot open %s', doneFile);
end
ok = fseek(fid, k - 1, 'bof') == 0 && fwrite(fid, 1, 'uint8') == 1;
status = fclose(fid);
if ~ok || status ~= 0
    error('vesk_large:writeFailed', 'cannot record block %d in %s (is the disk full?)', k, doneFile);
end
end

function done = doneBlocks(job, state)
% The blocks any share has recorded as written.
done = false(job.blockCount, 1);
listing = dir(fullfile(state.folder, 'done-*.bin'));
for j = 1:numel(listing)
    fid = fopen(fullfile(state.folder, listing(j).name), 'r');
    if fid < 0
        continue;
    end
    bytes = fread(fid, job.blockCount, 'uint8=>uint8');
    fclose(fid);
    done(1:numel(bytes)) = done(1:numel(bytes)) | bytes(:) ~= 0;
end
end

function yes = allBlocksDone(job, state)
yes = all(doneBlocks(job, state));
end

% ---------------------------------------------------------------- the end

function [dist, level] = distributionAndLevel(job, counts)
% Vesk's distribution of the whole image from its counts: the pieces of one
% pixel of each level, weighted by the level's count; its element 101 and
% Vesk2's level from an empty piece.
dist = [];
level = [];
f = find(strcmp(job.functions, 'Vesk'));
if ~isempty(f)
    [~, dist] = callPlugin(job, f, zeros(0, 0), counts(:, f));
    for L = find(counts(:, f))' - 1
        [~, one] = callPlugin(job, f, L, counts(:, f));
        dist(1:100) = dist(1:100) + counts(L + 1, f) * one(1:100);
    end
end
f = find(strcmp(job.functions, 'Vesk2'));
if ~isempty(f)
    [~, level] = callPlugin(job, f, zeros(0, 0), counts(:, f));
end
end

function files = finish(job, state, totals, result)
% The side files and overviews written, the outputs flushed and renamed to
% their final names, the state folder removed. Any number of processes may
% run this at once, or again after a stop: every step writes the same bytes
% or finds its work done.
files = {};
if isfield(result.Counts, 'Vesk')
    files{end + 1} = writeText(job, [job.name '_vesk_dist.csv'], sprintf('%.17g\n', result.Distribution));
end
if isfield(result.Counts, 'Vesk2')
    files{end + 1} = writeText(job, [job.name '_vesk2_level.txt'], sprintf('%.17g\n', result.Level));
end
lines = sprintf([repmat('%.17g,', 1, numel(job.functions) - 1) '%.17g\n'], totals.counts');
files{end + 1} = writeText(job, [job.name '_counts.csv'], ...
                           [strjoin(job.functions, ',') sprintf('\n') lines]);
if job.overview > 0 && ~isempty(totals.overview)
    for f = 1:numel(job.functions)
        values = callPlugin(job, f, totals.overview, totals.counts(:, f));
        [indices, colours] = contrast_colours(values, lower(job.functions{f}));
        target = fullfile(job.outputFolder, [job.name '_' lower(job.functions{f}) '.png']);
        largeSave(job.stateFolder, target, @(temporary) imwrite(indices, colours, temporary, 'png'));
        files{end + 1} = target; %#ok<AGROW>
    end
end
for q = 1:size(job.outputs, 1)
    temporary = temporaryOutput(job, q);
    target = fullfile(job.outputFolder, job.outputs{q, 3});
    if exist(target, 'file')
        if exist(temporary, 'file')  % made again after the rename: empty
            delete(temporary);
        end
    elseif exist(temporary, 'file')
        vesk_tiff_call(job, 'sync', temporary);
        renameFile(temporary, target);
    else
        error('vesk_large:writeFailed', 'the output %s has gone missing', temporary);
    end
    files{end + 1} = target; %#ok<AGROW>
end
[~] = rmdir(state.folder, 's');
files = files(:);
end

function target = writeText(job, name, text)
target = fullfile(job.outputFolder, name);
largeSave(job.stateFolder, target, @(temporary) writeBytes(temporary, uint8(text)));
end

function yes = finished(job)
% The outputs are all under their final names and no state is left: a
% run that starts after the end.
yes = ~isfolder(job.stateFolder);
for q = 1:size(job.outputs, 1)
    yes = yes && exist(fullfile(job.outputFolder, job.outputs{q, 3}), 'file') == 2;
end
end

function files = finishedFiles(job)
% The final names of a complete run's files.
names = {};
if ismember('Vesk', job.functions)
    names{end + 1} = [job.name '_vesk_dist.csv'];
end
if ismember('Vesk2', job.functions)
    names{end + 1} = [job.name '_vesk2_level.txt'];
end
names{end + 1} = [job.name '_counts.csv'];
if job.overview > 0
    for f = 1:numel(job.functions)
        names{end + 1} = [job.name '_' lower(job.functions{f}) '.png']; %#ok<AGROW>
    end
end
names = [names, job.outputs(:, 3)'];
files = cellfun(@(name) fullfile(job.outputFolder, name), names(:), 'UniformOutput', false);
end

function result = finishedResult(job, result)
% The result of a run found complete, read back from its side files.
counts = dlmread(fullfile(job.outputFolder, [job.name '_counts.csv']), ',', 1, 0);
for f = 1:numel(job.functions)
    result.Counts.(job.functions{f}) = counts(:, f);
end
[result.Distribution, result.Level] = distributionAndLevel(job, counts);
result.Files = finishedFiles(job);
result.Complete = true;
end

% ---------------------------------------------------------------- helpers

function grey = greyBlock(job, reader, rows, cols)
[block, colours] = reader.read(rows, cols);
grey = batch_grey(block, colours, job.hostRgb2gray);
end

function varargout = callPlugin(job, f, img, second)
% Vesk or Vesk2 with the counts call or a counts vector, and 'omitnan'.
inputs = {img, second};
if job.omitNaN
    inputs{end + 1} = 'omitnan';
end
if strcmp(job.functions{f}, 'Vesk')
    [varargout{1:max(nargout, 1)}] = Vesk(inputs{:});
else
    [varargout{1:max(nargout, 1)}] = Vesk2(inputs{:});
end
end

function vesk_tiff_call(job, varargin)
% The tile writer: vesk_tiff in Octave, its M form in MATLAB.
if job.octave
    vesk_tiff(varargin{:});
else
    large_tiff_matlab(varargin{:});
end
end

function renameFile(source, target)
if exist('OCTAVE_VERSION', 'builtin')
    [status, message] = rename(source, target);
else
    [moved, message] = movefile(source, target, 'f');
    status = ~moved;
end
if status ~= 0 && ~(exist(target, 'file') && ~exist(source, 'file'))
    error('vesk_large:writeFailed', 'cannot rename %s to %s: %s', source, target, message);
end
end

function largeSave(folder, target, write)
% TARGET written under a temporary name in FOLDER (the state folder, on
% the same file system), then renamed: whole or not at all, and nothing
% left beside the outputs by a stop. WRITE: a function of the temporary
% name, or a struct saved as a MAT file.
persistent suffix
if isempty(suffix)
    if exist('OCTAVE_VERSION', 'builtin')
        pid = getpid();
    else
        pid = feature('getpid');
    end
    suffix = sprintf('.partial-%d-%d', pid, round(rand * 1e6));
end
[~, name, extension] = fileparts(target);
temporary = fullfile(folder, [name extension suffix]);
try
    if isstruct(write)
        save(temporary, '-struct', 'write', '-v7');
    else
        write(temporary);
    end
    renameFile(temporary, target);
catch err
    if exist(temporary, 'file')
        delete(temporary);
    end
    if isempty(strfind(err.identifier, ':'))
        error('vesk_large:writeFailed', 'cannot write %s: %s', target, err.message);
    end
    rethrow(err);
end
end

function largeProgress(action, varargin)
% A line every 5 seconds: blocks done, rate, time left.
persistent job what done total clock last first
switch action
    case 'start'
        job = varargin{1};
        if job.progress
            showLine(sprintf('vesk_large: %s, %d x %d pixels, %d blocks of %d x %d, share %d of %d', ...
                             job.inputFile, job.height, job.width, job.blockCount, ...
                             job.blockSize(1), job.blockSize(2), job.shard(1), job.shard(2)));
        end
    case 'pass'
        [what, done, total] = varargin{:};
        first = done;
        clock = tic;
        last = 0;
    case 'block'
        done = done + 1;
        elapsed = toc(clock);
        if job.progress && (elapsed - last >= 5 || done == total)
            last = elapsed;
            rate = (done - first) / max(elapsed, eps);
            showLine(sprintf('vesk_large: %s, %d of %d blocks, %.2f blocks/s, %s left', ...
                             what, done, total, rate, duration((total - done) / max(rate, eps))));
        end
    case 'finish'
        if job.progress
            showLine('vesk_large: done');
        end
end
end

function text = duration(seconds)
if seconds < 60
    text = sprintf('%.0f s', seconds);
elseif seconds < 3600
    text = sprintf('%d min %02.0f s', floor(seconds / 60), mod(seconds, 60));
else
    text = sprintf('%d h %02.0f min', floor(seconds / 3600), mod(seconds, 3600) / 60);
end
end

function showLine(text)
fprintf(1, '%s\n', text);
if exist('OCTAVE_VERSION', 'builtin')
    fflush(stdout);
end
end
