function varargout = Vesk2 (img, varargin)
  ## Stand-in of Vesk2's pieces calls for the vesk_large suites (standin_pieces).
  [varargout{1:max (nargout, 1)}] = standin_pieces ("Vesk2", img, varargin{:});
endfunction
