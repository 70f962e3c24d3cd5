function settings = large_options(inputFile, outputFolder, varargin)
%LARGE_OPTIONS  vesk_large's call checked: the input, the output folder, the options.
%   SETTINGS = large_options(INPUT_FILE, OUTPUT_FOLDER, NAME, VALUE, ...).
%   Errors vesk_large:input, vesk_large:folder, vesk_large:option.

if ~ischar(inputFile) || ~exist(inputFile, 'file') || isfolder(inputFile)
    error('vesk_large:input', 'the input must be the name of an existing file');
end
if ~ischar(outputFolder) || isempty(outputFolder)
    error('vesk_large:folder', 'the output folder must be given as text');
end
[~, stem] = fileparts(inputFile);
settings = struct('inputFile', absolutePath(inputFile), 'outputFolder', '', 'name', stem, ...
                  'blockSize', [1024 1024], 'tileSize', [256 256], ...
                  'functions', {{'Vesk', 'Vesk2'}}, 'kinds', {{'double'}}, ...
                  'overview', 1024, 'omitNaN', false, 'shard', [1 1], 'pass', 'both', ...
                  'progress', true, 'octave', exist('OCTAVE_VERSION', 'builtin') ~= 0, ...
                  'hostRgb2gray', exist('rgb2gray') ~= 0); %#ok<EXIST>
if mod(numel(varargin), 2) ~= 0
    error('vesk_large:option', 'options come in name-value pairs');
end
for k = 1:2:numel(varargin)
    name = varargin{k};
    value = varargin{k + 1};
    if ~ischar(name)
        error('vesk_large:option', 'option names are text');
    end
    switch lower(name)
        case 'name'
            if ~ischar(value) || isempty(value) || any(value == '/') || any(value == filesep)
                error('vesk_large:option', 'Name is a file name without folder');
            end
            settings.name = value;
        case 'blocksize'
            settings.blockSize = wholePair(value, 'BlockSize');
        case 'tilesize'
            settings.tileSize = wholePair(value, 'TileSize');
        case 'functions'
            if ischar(value)
                value = {value};
            end
            if ~iscellstr(value) || isempty(value) || ~all(ismember(value, {'Vesk', 'Vesk2'})) ...
                    || numel(unique(value)) ~= numel(value)
                error('vesk_large:option', 'Functions is ''Vesk'', ''Vesk2'' or both');
            end
            settings.functions = intersect({'Vesk', 'Vesk2'}, value, 'stable');
        case 'kinds'
            if ischar(value)
                value = {value};
            end
            known = {'double', 'single', 'uint8', 'uint16'};
            if ~iscellstr(value) || isempty(value) || ~all(ismember(value, known)) ...
                    || numel(unique(value)) ~= numel(value)
                error('vesk_large:option', 'Kinds is one or more of ''double'', ''single'', ''uint8'', ''uint16''');
            end
            settings.kinds = intersect(known, value, 'stable');
        case 'overview'
            if ~isnumeric(value) || ~isscalar(value) || value < 0 || value ~= fix(value)
                error('vesk_large:option', 'Overview is a whole number of pixels (0: no overview)');
            end
            settings.overview = double(value);
        case 'omitnan'
            settings.omitNaN = logicalOption(value, 'OmitNaN');
        case 'progress'
            settings.progress = logicalOption(value, 'Progress');
        case 'shard'
            pair = wholePair(value, 'Shard');
            if pair(1) > pair(2)
                error('vesk_large:option', 'Shard is [K N] with 1 <= K <= N');
            end
            settings.shard = pair;
        case 'pass'
            if ~ischar(value) || ~ismember(lower(value), {'both', 'counts', 'maps'})
                error('vesk_large:option', 'Pass is ''both'', ''counts'' or ''maps''');
            end
            settings.pass = lower(value);
        otherwise
            error('vesk_large:option', 'unknown option %s', name);
    end
end
if any(mod(settings.tileSize, 16) ~= 0)
    error('vesk_large:option', 'TileSize is a multiple of 16 in each direction');
end
if any(mod(settings.blockSize, settings.tileSize) ~= 0)
    error('vesk_large:option', ['BlockSize [%d %d] is a whole multiple of TileSize [%d %d] in ' ...
          'each direction, so that every tile of the outputs belongs to one block'], ...
          settings.blockSize, settings.tileSize);
end

if ~isfolder(outputFolder)
    [made, message] = mkdir(outputFolder);
    if ~made
        error('vesk_large:folder', 'cannot make the output folder %s: %s', outputFolder, message);
    end
end
settings.outputFolder = absolutePath(outputFolder);
end

function pair = wholePair(value, what)
if ~isnumeric(value) || numel(value) ~= 2 || any(value(:) < 1) || any(value(:) ~= fix(value(:)))
    error('vesk_large:option', '%s is two whole numbers of at least 1', what);
end
pair = double(value(:)');
end

function flag = logicalOption(value, what)
if ~(islogical(value) || isnumeric(value)) || ~isscalar(value)
    error('vesk_large:option', '%s is true or false', what);
end
flag = logical(value);
end

function path = absolutePath(path)
% The path as seen from anywhere (the run may change folder).
if ~(numel(path) >= 1 && (path(1) == '/' || path(1) == filesep)) && ...
        ~(numel(path) >= 2 && path(2) == ':')
    path = fullfile(pwd, path);
end
end
