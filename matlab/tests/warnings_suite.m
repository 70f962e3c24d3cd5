## The warnings of both plug-ins: each raised where meant and only there, at
## most once per call, with a message that says what was found and what to
## do; silenced by its identifier (the same outputs, nothing printed) and
## made an error by it. Run with run_suite ("warnings_suite.m").

## [FIRST, SECOND, PRINTED] = call (NAME, ARGS): both outputs (one for a
## 'counts' call) and what the call printed.
%!function [first, second, printed] = call (name, args)
%!  F = str2func (name);
%!  second = [];
%!  if (any (strcmpi (args, "counts")))
%!    printed = evalc ("first = F (args{:});");
%!  else
%!    printed = evalc ("[first, second] = F (args{:});");
%!  endif
%!endfunction

## The number of warnings in PRINTED (not counting Octave's "called from").
%!function n = warnings_in (printed)
%!  n = numel (regexp (printed, '(^|\n)warning: (?!called from)', "start"));
%!endfunction

## The cases, one row each: plug-in, arguments, the identifiers of the
## warnings it must give, pieces of text their messages must hold.
%!function cases = warning_cases ()
%!  many_nan = zeros (40, 50);
%!  many_nan(1:1234) = NaN;
%!  camera = double (photograph ("camera.png"));
%!  high = [zeros(1, 100), repmat(3000, 1, 17)];       # 17 beyond 255, up to 3000
%!  sixteen = [zeros(1, 100), repmat(65535, 1, 23)];   # up to 65535
%!  beyond = [zeros(1, 100), repmat(1e6, 1, 5), -7];   # beyond 16 bits, and below 0
%!  cases = {
%!    "Vesk",  {many_nan},                 {"Vesk:nanElements"},  {"1234", "'omitnan'"}
%!    "Vesk",  {single(many_nan)},         {"Vesk:nanElements"},  {"1234", "'omitnan'"}
%!    "Vesk",  {many_nan, "counts"},       {"Vesk:nanElements"},  {"1234", "'omitnan'"}
%!    "Vesk",  {many_nan, "omitnan"},      {},                    {}
%!    "Vesk",  {many_nan, "counts", "omitnan"}, {},               {}
%!    "Vesk2", {many_nan},                 {"Vesk2:nanElements"}, {"1234", "'omitnan'"}
%!    "Vesk2", {single(many_nan), "omitnan"}, {},                 {}
%!    "Vesk",  {high},                     {"Vesk:outOfRange"},   {"17", "3000", "12-bit"}
%!    "Vesk",  {single(high)},             {"Vesk:outOfRange"},   {"17", "3000", "12-bit"}
%!    "Vesk",  {sixteen},                  {"Vesk:outOfRange"},   {"23", "65535", "Vesk(uint16(img))"}
%!    "Vesk",  {beyond},                   {"Vesk:outOfRange"},   {"6 values", "-7", "1000000"}
%!    "Vesk",  {[0 256 3]},                {"Vesk:outOfRange"},   {"256"}
%!    "Vesk",  {[0 -1 3]},                 {"Vesk:outOfRange"},   {"-1"}
%!    "Vesk",  {[0 255.9 -0.5 -0 3]},      {},                    {}
%!    "Vesk",  {[NaN 0 3000]},             {"Vesk:nanElements", "Vesk:outOfRange"}, {"'omitnan'", "12-bit"}
%!    "Vesk",  {camera},                   {},                    {}
%!    "Vesk",  {uint16([0 65535])},        {},                    {}
%!    "Vesk",  {camera / 255},             {"Vesk:intensityScale"}, {"Vesk2(img)"}
%!    "Vesk2", {[0 0.5 1.5]},              {"Vesk2:outOfRange"},  {"1.5"}
%!    "Vesk2", {[0 0.5 -0.2]},             {"Vesk2:outOfRange"},  {"-0.2"}
%!    "Vesk2", {[0 2 255.5]},              {"Vesk2:outOfRange"},  {"255.5"}
%!    "Vesk2", {camera},                   {"Vesk2:greyLevelScale"}, {"img / 255"}
%!    "Vesk2", {high},                     {"Vesk2:greyLevelScale"}, {"img / 4095"}
%!    "Vesk2", {single(sixteen)},          {"Vesk2:greyLevelScale"}, {"img / 65535"}
%!    "Vesk2", {[camera(1:10), 70000]},    {"Vesk2:greyLevelScale"}, {"Rescale it first: Vesk2((img - "}
%!    "Vesk2", {camera / 255},             {},                    {}
%!    "Vesk2", {[0 1 (1 - eps / 2) -0]},   {},                    {}
%!  };
%!endfunction

%!shared cases
%! cases = warning_cases ();

## Each case gives its warnings and no other, each once, with its words.
%!test
%! state = warning ();
%! unwind_protect
%!   for k = 1:rows (cases)
%!     [name, args, ids, fragments] = cases{k, :};
%!     what = sprintf ("%s, case %d", name, k);
%!     for id = ids
%!       warning ("on", id{1});
%!     endfor
%!     lastwarn ("", "");
%!     [~, ~, printed] = call (name, args);
%!     assert (warnings_in (printed) == numel (ids), "%s: printed \"%s\"", what, printed);
%!     [~, last] = lastwarn ();
%!     if (isempty (ids))
%!       assert (isempty (last), "%s: warned %s", what, last);
%!     else
%!       assert (strcmp (last, ids{end}), "%s: warned %s, expected %s", what, last, ids{end});
%!     endif
%!     for f = fragments
%!       assert (! isempty (strfind (printed, f{1})), "%s: \"%s\" lacks \"%s\"", what, printed, f{1});
%!     endfor
%!     for id = ids
%!       assert (! isempty (strfind (printed, ["warning('off', '" id{1} "')"])),
%!               "%s: \"%s\" does not say how to silence %s", what, printed, id{1});
%!     endfor
%!   endfor
%! unwind_protect_cleanup
%!   warning (state);
%! end_unwind_protect

## Silenced by its identifier: that warning goes, the others stay, the
## outputs are the same bits. Made an error by it: the call ends with it.
%!function all_on (ids)
%!  for id = ids
%!    warning ("on", id{1});
%!  endfor
%!endfunction
%!test
%! state = warning ();
%! every_id = unique ([cases{:, 3}]);
%! unwind_protect
%!   for k = 1:rows (cases)
%!     [name, args, ids] = cases{k, :};
%!     what = sprintf ("%s, case %d", name, k);
%!     all_on (every_id);
%!     [first, second] = call (name, args);
%!     for id = ids
%!       all_on (every_id);
%!       warning ("off", id{1});
%!       [quiet_first, quiet_second, printed] = call (name, args);
%!       assert (warnings_in (printed) == numel (ids) - 1, "%s, %s off: \"%s\"", what, id{1}, printed);
%!       assert_same_values (quiet_first, first, [what ", " id{1} " off: first output"]);
%!       assert_same_values (quiet_second, second, [what ", " id{1} " off: second output"]);
%!       for other = ids
%!         warning ("off", other{1});
%!       endfor
%!       warning ("error", id{1});
%!       raised = "(none)";
%!       try
%!         call (name, args);
%!       catch err
%!         raised = err.identifier;
%!       end_try_catch
%!       assert (strcmp (raised, id{1}), "%s: %s as an error: error %s", what, id{1}, raised);
%!     endfor
%!     warning ("off", "all");
%!     [quiet_first, quiet_second, printed] = call (name, args);
%!     assert (isempty (printed), "%s, all off: \"%s\"", what, printed);
%!     assert_same_values (quiet_first, first, [what ", all off: first output"]);
%!     assert_same_values (quiet_second, second, [what ", all off: second output"]);
%!     warning (state);
%!   endfor
%! unwind_protect_cleanup
%!   warning (state);
%!   all_on (every_id);
%! end_unwind_protect

## A piece against counts warns about its own elements, as the whole does.
%!test
%! state = warning ();
%! unwind_protect
%!   img = [NaN 0 3000; 5 NaN 7];
%!   counts = Vesk (img, "counts", "omitnan");
%!   lastwarn ("", "");
%!   [~, ~, printed] = call ("Vesk", {img(1, :), counts, "omitnan"});
%!   assert (warnings_in (printed), 1, printed);
%!   [~, last] = lastwarn ();
%!   assert (last, "Vesk:outOfRange");
%!   [~, ~, printed] = call ("Vesk", {img(2, :), counts, "omitnan"});
%!   assert (printed, "");
%! unwind_protect_cleanup
%!   warning (state);
%! end_unwind_protect
