function reader = large_reader(file)
%LARGE_READER  vesk_large's block reader of FILE: its INFO and READ(ROWS, COLS).
%   READER.info: Height, Width, Class and Colormap of the first image;
%   [BLOCK, COLOURS] = READER.read([FIRST LAST], [FIRST LAST]) reads only the
%   tiles or strips the block touches. In Octave vesk_tiff (compiled against
%   libtiff), in MATLAB large_tiff_matlab (Tiff). Errors
%   vesk_large:noReader where neither is there.

if exist('OCTAVE_VERSION', 'builtin')
    if exist('vesk_tiff') ~= 3 %#ok<EXIST>
        error('vesk_large:noReader', ['vesk_tiff, the block reader, is not compiled: it ' ...
              'needs libtiff''s headers when the package is built. Install them ' ...
              '(Debian, Ubuntu: apt-get install libtiff-dev; Fedora: dnf install ' ...
              'libtiff-devel; macOS: brew install libtiff) and install the package again ' ...
              '(pkg install vesk-<version>.tar.gz), or build the project with CMake']);
    end
    reader.info = vesk_tiff('info', file);
    reader.read = @(rows, cols) vesk_tiff('read', file, rows, cols);
else
    reader.info = large_tiff_matlab('info', file);
    reader.read = @(rows, cols) large_tiff_matlab('read', file, rows, cols);
end
end
