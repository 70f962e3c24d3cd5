function varargout = Vesk (img, varargin)
  ## Stand-in of Vesk's pieces calls for the vesk_large suites (standin_pieces).
  [varargout{1:max (nargout, 1)}] = standin_pieces ("Vesk", img, varargin{:});
endfunction
