function record = batch_record(file, settings)
%BATCH_RECORD  One row of vesk_batch's results, before its image is processed.
%   RECORD = batch_record(FILE, SETTINGS): the fields every row has, empty,
%   with counts ('batch') when SETTINGS.counts is set, map and signedMap when
%   SETTINGS.returnMaps and outputFiles when SETTINGS.outputFolder is set.
%   The field page (the page of a file of several images, [] otherwise) is
%   removed from the results of a batch without such a file (vesk_batch).

record = struct('file', file, 'page', [], 'distribution', [], 'level', [], 'size', [], ...
                'class', '', 'errorIdentifier', '', 'errorMessage', '');
if ~isempty(settings.counts)
    record.counts = 'batch';
end
if settings.returnMaps
    record.map = [];
    record.signedMap = [];
end
if ~isempty(settings.outputFolder)
    record.outputFiles = {};
end
end
