function records = batch_image(file, stem, settings)
%BATCH_IMAGE  One file of vesk_batch: its images read, made grey, measured, written.
%   RECORDS = batch_image(FILE, STEM, SETTINGS) gives the file's rows of the
%   results: one, or for a file of P pages (batch_pages: a TIFF stack; read
%   with imread, not with a Reader) 1 x P, row K with page K,
%   its outputs named STEM_pK (K in four digits at least). Whatever goes
%   wrong is recorded in the row (errorIdentifier, errorMessage) instead of
%   stopping the batch. STEM names the outputs in SETTINGS.outputFolder.
%   With SETTINGS.resume a page whose outputs are complete is read back
%   (batch_outputs), not computed. With SETTINGS.counts (Counts 'batch') the
%   maps are made against those counts.
%
%   RECORD = batch_image(FILE, STEM, SETTINGS) with SETTINGS.counting: the
%   counting pass of Counts 'batch'. RECORD.vesk and RECORD.vesk2 are the
%   level counts of the file's images summed (256 x 1; a page that fails
%   counts for neither), RECORD.errorIdentifier what went wrong, if
%   anything; kept in counts/STEM.mat of the OutputFolder and, with Resume,
%   read from there while the file is unchanged (batch_outputs).

if ~isempty(settings.warnings)
    batch_warnings('take', settings.warnings);
end
stamp = [];
if ~isempty(settings.outputFolder)
    stamp = batch_outputs('stamp', settings, file);  % before reading: a later change shows
end
pages = 1;
if isempty(settings.reader)
    [pages, message] = batch_pages(file);
end
if pages == 0
    if settings.counting
        records = struct('file', file, 'vesk', zeros(256, 1), 'vesk2', zeros(256, 1));
    else
        records = settings.row;
        records.file = file;
    end
    records = failed(records, 'vesk_batch:unreadable', sprintf(['Could not count the ' ...
                     'images of %s: %s (check that the file is whole).'], file, message));
    return;
end
if settings.counting
    records = countFile(file, stem, settings, stamp, pages);
    return;
end
if pages == 1
    records = onePage(file, stem, 0, settings, stamp);
    return;
end
records = repmat(settings.row, 1, pages);
for k = 1:pages
    pageStem = sprintf('%s_p%04d', stem, k);
    record = [];
    if settings.resume
        record = batch_outputs('readBack', settings, file, pageStem, k);
    end
    if isempty(record)
        record = onePage(file, pageStem, k, settings, stamp);
    end
    records(k) = record;
end
end

function record = onePage(file, stem, page, settings, stamp)
% The row of one image: the file's only one (PAGE 0) or its page PAGE.
record = settings.row;  % batch_record's, made once per batch
record.file = file;
if page > 0
    record.page = page;
end
[grey, record] = readGrey(file, page, settings, record);
if ~isempty(record.errorIdentifier)
    return;
end
toFolder = ~isempty(settings.outputFolder);
map = [];
distribution = [];
signedMap = [];
level = [];
try
    if settings.vesk
        if isempty(settings.counts)
            [map, distribution] = Vesk(grey);
        else
            [map, distribution] = Vesk(grey, settings.counts.vesk);
        end
        if ~toFolder && ~settings.returnMaps
            map = [];  % Vesk2's map then takes its memory, already touched, not fresh pages
        end
    end
    if settings.vesk2
        if isempty(settings.counts)
            [signedMap, level] = Vesk2(grey);
        else
            [signedMap, level] = Vesk2(grey, settings.counts.vesk2);
        end
    end
catch err
    record = failed(record, err);
    return;
end
grey = [];

record.distribution = distribution;
record.level = level;
if toFolder
    try
        names = batch_write_maps(settings, stem, file, page, map, distribution, signedMap, level);
        if ~isempty(stamp)
            batch_outputs('done', settings, file, stem, stamp, record, names);  % last
        end
        record.outputFiles = batch_outputs('paths', settings, names);
    catch err
        record.distribution = [];
        record.level = [];
        record = failed(record, 'vesk_batch:writeFailed', sprintf(['Could not write the ' ...
                        'maps of %s to %s: %s'], pageText(file, page), settings.outputFolder, ...
                        err.message));
        return;
    end
end
if settings.returnMaps
    record.map = map;
    record.signedMap = signedMap;
end
end

function [grey, record] = readGrey(file, page, settings, record)
% The image (PAGE 0: the file's only one) as the plug-ins take it; [] and
% the failure in RECORD where it cannot be read or made grey.
grey = [];
try
    if ~isempty(settings.reader)
        img = settings.reader(file);
        colours = [];
    elseif page == 0
        [img, colours] = imread(file);
    else
        [img, colours] = imread(file, page);  % MATLAB and Octave alike
    end
catch err
    record = failed(record, 'vesk_batch:unreadable', sprintf(['Could not read %s: %s ' ...
                    '(check that the file exists and is an image the reader knows).'], ...
                    pageText(file, page), err.message));
    return;
end
record.size = size(img);
record.class = class(img);
if isempty(colours) && size(img, 3) == 1
    grey = img;
    return;
end
try
    grey = batch_grey(img, colours, settings.hostRgb2gray);
catch err
    record = failed(record, 'vesk_batch:notGrey', sprintf(['Could not make a grey ' ...
                    'image of %s (%s %s): %s'], pageText(file, page), mat2str(size(img)), ...
                    class(img), err.message));
end
end

function record = countFile(file, stem, settings, stamp, pages)
% The counting pass: the level counts of the file's images, summed.
record = struct('file', file, 'vesk', zeros(256, 1), 'vesk2', zeros(256, 1), ...
                'errorIdentifier', '', 'errorMessage', '');
if settings.resume && ~isempty(stamp)
    saved = batch_outputs('countsBack', settings, file, stem, stamp);
    if ~isempty(saved)
        record.vesk = saved.vesk;
        record.vesk2 = saved.vesk2;
        return;
    end
end
for k = 1:pages
    page = k * (pages > 1);
    row = struct('size', [], 'class', '', 'errorIdentifier', '', 'errorMessage', '');
    [grey, row] = readGrey(file, page, settings, row);
    if isempty(row.errorIdentifier)
        try
            counts = zeros(256, 2);
            if settings.vesk
                counts(:, 1) = Vesk(grey, 'counts');
            end
            if settings.vesk2
                counts(:, 2) = Vesk2(grey, 'counts');
            end
            record.vesk = record.vesk + counts(:, 1);
            record.vesk2 = record.vesk2 + counts(:, 2);
        catch err
            row = failed(row, err);
        end
    end
    if ~isempty(row.errorIdentifier)
        record = failed(record, row.errorIdentifier, row.errorMessage);
    end
end
if ~isempty(stamp) && isempty(record.errorIdentifier)
    batch_outputs('countsDone', settings, file, stem, stamp, record);
end
end

function text = pageText(file, page)
if page == 0
    text = file;
else
    text = sprintf('page %d of %s', page, file);
end
end

function record = failed(record, identifier, message)
% The failure in RECORD: an identifier and message, or an error caught.
if nargin == 2
    message = identifier.message;
    identifier = identifier.identifier;
    if isempty(identifier)
        identifier = 'vesk_batch:failed';
    end
end
record.errorIdentifier = identifier;
record.errorMessage = message;
end
