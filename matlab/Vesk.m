function varargout = Vesk(varargin)
%VESK  Global contrast map of a greyscale image of grey levels 0..255.
%   MAP = Vesk(IMG) gives every element of IMG the contrast of its grey
%   level: the sum, over all elements of IMG, of the absolute difference
%   between that level and theirs, divided by the largest such sum. MAP has
%   the size of IMG and holds values 0..1: 1 marks the grey levels farthest
%   from the rest of the image (the rare extremes), values near 0 the levels
%   most of the image shares. An image of a single level gives all zeros.
%
%   [MAP, DIST] = Vesk(IMG) also returns DIST, a 101 x 1 contrast
%   distribution:
%     DIST(1:100)  DIST(b+1) counts the elements whose contrast, divided by
%                  the largest, times 100 and truncated, is b. Elements at
%                  the largest contrast are not counted.
%     DIST(101)    the grey level with the smallest contrast, divided by 255
%                  (when several levels tie, the lowest of them, on every
%                  platform; builds before 1.1 on Windows could give
%                  another of the tied levels).
%
%   Vesk(IMG) with no output returns MAP in ans.
%
%   Pieces of a larger image (tiles, rows, the slices of a volume, files
%   of one scene) get the maps the whole image would get in one call:
%     COUNTS = Vesk(PIECE, 'counts') gives the number of PIECE's elements
%       at each grey level 0..255 (256 x 1, whole numbers); no map is made.
%       Sum the counts of all the pieces.
%     [MAP, DIST] = Vesk(PIECE, COUNTS) maps PIECE against the whole whose
%       counts are COUNTS: MAP is the whole's map at PIECE's elements, bit
%       for bit; DIST(1:100) counts PIECE's elements (summed over all the
%       pieces, the whole's DIST(1:100)); DIST(101) is the whole's. COUNTS
%       is a real double vector of 256 whole numbers of at least 0 that
%       total at most 35322350018592, so wholes far beyond 2^31 elements
%       can be mapped. An empty PIECE gives an empty MAP, DIST(1:100)
%       zeros and the whole's DIST(101).
%     Vesk(IMG, 'omitnan') leaves NaN elements out: they get NaN in MAP and
%       are in no count; every other element gets what it gets from the
%       image without them. Give it to every call on the pieces:
%       Vesk(PIECE, 'counts', 'omitnan'), Vesk(PIECE, COUNTS, 'omitnan').
%       Without it NaN counts as grey level 0 (with a warning).
%   The options 'counts' and 'omitnan' may come in any order and case.
%
%   Input: IMG (or PIECE) is one real, full, 2-D matrix of fewer than 2^31
%   elements, of one of these classes:
%     double, single  grey levels 0..255, such as double(imread(...)).
%                     Values are truncated toward zero; values below 0
%                     count as level 0 and values from 256 up to 2^31 as
%                     level 255; NaN, Inf, -Inf and values of 2^31 or more
%                     count as level 0.
%     uint8           the grey level itself, such as imread(...) of an
%                     8-bit image: Vesk(IMG) is Vesk(double(IMG)), faster.
%     uint16, int16   reduced to 256 grey levels as im2uint8 does:
%                     round(IMG / 257) for uint16, round((IMG + 32768) / 257)
%                     for int16; Vesk(IMG) is Vesk(double(im2uint8(IMG))).
%     logical         false is level 0, true level 255.
%   An empty IMG gives an empty MAP of the same size and a DIST of zeros.
%
%   Warnings (each at most once a call; the outputs are the same with or
%   without them; each says how to silence it, such as
%   warning('off', 'Vesk:intensityScale')):
%     Vesk:intensityScale  a double or single IMG whose every value lies in
%                          0..1, with some strictly between, holds
%                          intensities (such as im2double(...) gives), not
%                          grey levels: it all falls into levels 0 and 1.
%                          Use Vesk2(IMG) for intensities, or Vesk(255 * IMG)
%     Vesk:outOfRange      a double or single IMG with finite values outside
%                          0..255 (after truncation), which count as level
%                          0 or 255: the message gives how many and the
%                          range found, and what fits it (Vesk(uint16(IMG))
%                          for 16-bit data, or a rescale)
%     Vesk:nanElements     NaN elements, counted as level 0: the message
%                          gives how many; 'omitnan' leaves them out
%
%   Bad input gets an error with one of these identifiers, and a message
%   that says what to pass instead:
%     Vesk:nargin            no input, or more than three
%     Vesk:nargout           more than two outputs asked for; more than
%                            one with 'counts'
%     Vesk:unsupportedClass  any other class: int8, int32, uint32, int64
%                            or uint64 (the message gives the conversion of
%                            the class's range to 0..255, such as
%                            Vesk(double(IMG) + 128) for int8, or
%                            Vesk(double(IMG)) for values that already are
%                            grey levels); char, cell, struct or function
%                            handle (pass the image itself); an object,
%                            whatever its class is named (pass the
%                            numeric image, such as Vesk(double(OBJ))
%                            where its class defines double)
%     Vesk:option            an argument after the image that is no known
%                            option and no numeric array; an option given
%                            twice; 'counts' with a counts vector; two
%                            counts vectors
%     Vesk:countsType        COUNTS not a real, full double vector of 256
%                            elements (the counts of every piece summed)
%     Vesk:countsValue       a count that is NaN, infinite, negative or
%                            not a whole number
%     Vesk:countsTotal       counts totalling more than 35322350018592
%     Vesk:notInCounts       PIECE holds a grey level more often than
%                            COUNTS does: it is no part of that whole
%     Vesk:sparse            a sparse matrix (use full(IMG))
%     Vesk:complex           a complex matrix (use real(IMG) or abs(IMG))
%     Vesk:notMatrix         more than two dimensions: an RGB image (use
%                            rgb2gray(IMG); any(IMG, 3) for a logical one;
%                            or one channel, IMG(:,:,1)), or a volume or
%                            stack of slices (one map over all slices:
%                            reshape(Vesk(IMG(:, :)), size(IMG)); one map a
%                            slice: Vesk(IMG(:, :, K)) in a loop; or the
%                            slices as pieces with one COUNTS)
%     Vesk:tooLarge          more than 2^31 - 1 elements, or a dimension
%                            of 2^31 or more (split it into pieces: sum
%                            their counts, then map each piece against
%                            them)
%     Vesk:outOfMemory       (Octave-native functions) the map or the
%                            scratch does not fit in memory: the message
%                            gives both sizes in MiB (a uint8 or logical
%                            image needs no level array). In MATLAB the
%                            host's own out-of-memory error ends the call
%
%   Known limitations of the host, not of Vesk:
%     Octave's MEX layer hands an integer literal above 2^53, passed
%     straight into the call (Vesk(4607182418800017408)), over as
%     the integer's bits read as a double: the MEX file computes with
%     another value. The Octave package's native functions (.oct) are
%     right; or assign the literal to a variable first.
%
%   Where no compiled Vesk for this host is found (Octave given the MATLAB
%   release, MATLAB on a platform without a plug-in), calling Vesk raises
%   Vesk:notCompiled with what to install or build.
%
%   Example:
%     [x, y] = meshgrid(linspace(-3, 3, 301));
%     img = uint8(255 * exp(-x.^2 - y.^2));   % a bright spot on a dark ground
%     [map, dist] = Vesk(img);
%     subplot(1, 2, 1); imagesc(map, [0 1]); axis image; colorbar
%     subplot(1, 2, 2); bar(0:99, dist(1:100)); xlabel('contrast (%)')
%     leastContrastLevel = dist(101) * 255
%
%   Example with pieces (the slices of a volume, one map over all):
%     volume = uint8(randi([0 255], 64, 64, 5));
%     counts = zeros(256, 1);
%     for k = 1:size(volume, 3)
%       counts = counts + Vesk(volume(:, :, k), 'counts');
%     end
%     map = zeros(size(volume));
%     for k = 1:size(volume, 3)
%       map(:, :, k) = Vesk(volume(:, :, k), counts);
%     end
%     isequal(map, reshape(Vesk(volume(:, :)), size(volume)))
%
%   vesk_demo draws these maps for photographs, such as imread gives them.
%
%   See also VESK2, IM2UINT8, RGB2GRAY, IMREAD.

% The compiled Vesk beside this file takes precedence over it, in MATLAB
% and in Octave; this file gives the help text and, when no compiled Vesk
% for this host is found, the error that says what to install.
error('Vesk:notCompiled', '%s', not_compiled_message('Vesk', fileparts(mfilename('fullpath'))));
end
