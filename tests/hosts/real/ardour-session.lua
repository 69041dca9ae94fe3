-- A headless Ardour session around the plug-in: a stereo track with a pink-noise source and the
-- plug-in after it, and a parameter set and read back. Then one of four steps, each its own
-- Ardour run:
--   "low", "high": an offline export of the master bus with "Squash" at its lowest or its highest
--                  (named "squash-low" or "squash-high"; "plain" when the plug-in has no such
--                  parameter), and nothing after it;
--   "state":       the session played for a moment, saved, closed, loaded again and the
--                  parameter read back;
--   "reload":      as "high" up to the export, then the session played for a moment, saved,
--                  closed and loaded again, both values read back, and the reloaded session
--                  exported (named "reloaded"), so that its sound can be held against "high"'s;
--   "editor":      the session saved as it is, for the GUI to open (tests/hosts/real/ardour-editor.sh);
--   "record":      a session of its own with the track and no plug-in: three seconds recorded on it
--                  and saved, so that its take (whose files the caller replaces) sounds on the
--                  timeline;
--   "aligned":     the recorded session loaded, the plug-in put on the track and its look-ahead
--                  ("Seer") raised to its highest, and the take's first two seconds exported
--                  (named "aligned"): with the latency the host was told, the export holds the take
--                  where it lies on the timeline.
-- Ardour 7.3's export corrupts its own heap now and then when a VST2 or VST3 plug-in is on the
-- track (a plug-in of a few lines that only delays its input does it too), and the damage shows
-- later, in a second export or when the session is saved or torn down; so a run exports once and
-- does nothing after it.
--
-- Arguments: session folder, plug-in type ("VST3" or "LXVST"), export preset id, step, and
-- optionally the name of the parameter that drives the compression check (default "Squash"; a
-- label matches when it ends with it, so "Compressor -> Squash" does).
-- Prints lines "PARAM <control> <label>", "SET ...", and "SQUASH absent|present", "EXPORT <name>
-- <folder>" and "RENDERED" (low, high, reload, aligned), "RELOADED <value>" (state, reload), "SAVED
-- <track id> <plug-in id>" (editor, the ids the session file gives them), "RECORDED <position>
-- <frames>" (record) or "SEER <control> <value>" (aligned); exits 0 when every step worked, 1
-- otherwise.

local folder, kind, preset, step = arg[1], arg[2], arg[3], arg[4]
local squash_label = arg[5] or "Squash"
local steps = { low = true, high = true, state = true, reload = true, editor = true, record = true, aligned = true }
if not steps[step] then
	print("FAIL unknown step " .. tostring(step))
	os.exit(1)
end
local name = "brv"
local plugin_type = kind == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LXVST

local function fail(text)
	print("FAIL " .. text)
	os.exit(1)
end

local function export(label, frames)
	local e = Session:simple_export()
	e:set_name(label)
	e:set_folder(folder .. "/exported/" .. label)
	e:set_range(0, frames)
	if not e:set_preset(preset) then fail("export preset " .. preset .. " not found") end
	if not e:check_outputs() then fail("no export outputs") end
	if not e:run_export() then fail("export " .. label .. " failed") end
	print("EXPORT " .. label .. " " .. folder .. "/exported/" .. label)
end

if step == "record" then
	if not create_session(folder, name, 48000) then fail("no session") end
	local track = Session:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
	if track:isnil() then fail("no track") end
	track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
	Session:maybe_enable_record(false)
	Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep(3000000)
	Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep(1000000)
	track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
	Session:save_state("", false, false, false, false, false)
	for region in track:playlist():region_list():iter() do
		print("RECORDED " .. region:position():samples() .. " " .. region:length():samples())
	end
	io.stdout:flush()
	os.exit(0)
end

if step == "aligned" then
	if not load_session(folder, name) then fail("recorded session not loaded") end
	local route = Session:route_by_name("T")
	if route:isnil() then fail("no track") end
	local proc = ARDOUR.LuaAPI.new_plugin(Session, "Brenvatica", plugin_type, "")
	if proc:isnil() then fail("plug-in not found by name") end
	if route:add_processor_by_index(proc, 0, nil, true) ~= 0 then fail("plug-in not added") end
	local plug = proc:to_insert():plugin(0)
	local seer, controls = nil, 0
	for port = 0, plug:parameter_count() - 1 do
		if plug:parameter_is_input(port) and plug:parameter_is_control(port) then
			if plug:parameter_label(port):sub(-4) == "Seer" then seer = controls end
			controls = controls + 1
		end
	end
	if seer == nil then fail("no \"Seer\"") end
	-- Raised after the plug-in has played at its default, as a user raises it before an export.
	ARDOUR.LuaAPI.usleep(300000)
	if not ARDOUR.LuaAPI.set_processor_param(proc, seer, 1) then fail("\"Seer\" not set") end
	print(string.format("SEER %d %g", seer, ARDOUR.LuaAPI.get_processor_param(proc, seer, true)))
	ARDOUR.LuaAPI.usleep(500000)
	export("aligned", 48000 * 2)
	print("RENDERED")
	io.stdout:flush()
	os.exit(0)
end

local session = create_session(folder, name, 48000)
if not session then fail("no session") end

local track = Session:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
if track:isnil() then fail("no track") end

local noise = ARDOUR.LuaAPI.new_luaproc(Session, "ACE Noise")
if noise:isnil() then fail("no noise source") end
if track:add_processor_by_index(noise, 0, nil, true) ~= 0 then fail("noise not added") end
ARDOUR.LuaAPI.set_processor_param(noise, 0, -18) -- level in dB
ARDOUR.LuaAPI.set_processor_param(noise, 1, 2) -- pink

local proc = ARDOUR.LuaAPI.new_plugin(Session, "Brenvatica", plugin_type, "")
if proc:isnil() then fail("plug-in not found by name") end
if track:add_processor_by_index(proc, 1, nil, true) ~= 0 then fail("plug-in not added") end
local plug = proc:to_insert():plugin(0)
print("PLUGIN " .. plug:name() .. " / " .. plug:maker())

-- Every input parameter with its label; the first one is the one set and read back, "Squash"
-- drives the compression check.
local first, squash = nil, nil
local controls = 0
for port = 0, plug:parameter_count() - 1 do
	if plug:parameter_is_input(port) and plug:parameter_is_control(port) then
		local control, ok = plug:nth_parameter(controls, true)
		local label = plug:parameter_label(port)
		local _, d = plug:get_parameter_descriptor(port, ARDOUR.ParameterDescriptor())
		print(string.format("PARAM %d %s [%g %g] %g", controls, label, d[2].lower, d[2].upper, d[2].normal))
		if first == nil then first = controls end
		if label:sub(-#squash_label) == squash_label then squash = controls end
		controls = controls + 1
	end
end
print("PARAMS " .. controls)
if first == nil then fail("no parameters") end

-- A VST3 host hands a controller change to the processor with the next processing: the exports,
-- or the session playing for a moment before it is saved.
local value = 0.25
if not ARDOUR.LuaAPI.set_processor_param(proc, first, value) then fail("parameter not set") end
local read = ARDOUR.LuaAPI.get_processor_param(proc, first, true)
print(string.format("SET %d %g READ %g", first, value, read))
if math.abs(read - value) > 1e-6 then fail("parameter read back differs") end

local frames = 48000 * 4
if step == "low" or step == "high" then
	if squash ~= nil then
		print("SQUASH present " .. squash)
		ARDOUR.LuaAPI.set_processor_param(proc, squash, step == "low" and 0 or 1)
		export("squash-" .. step, frames)
	else
		print("SQUASH absent")
		export("plain", frames)
	end
	print("RENDERED")
	io.stdout:flush()
	os.exit(0)
end

if step == "editor" then
	Session:save_state("", false, false, false, false, false)
	print("SAVED " .. track:to_stateful():id():to_s() .. " " .. proc:to_stateful():id():to_s())
	io.stdout:flush()
	os.exit(0)
end

if step == "reload" then
	if squash == nil then fail("no \"" .. squash_label .. "\" to reload") end
	print("SQUASH present " .. squash)
	ARDOUR.LuaAPI.set_processor_param(proc, squash, 1)
end

ARDOUR.LuaAPI.usleep(500000)
Session:save_state("", false, false, false, false, false)
close_session()

if not load_session(folder, name) then fail("session not reloaded") end
local route = Session:route_by_name("T")
if route:isnil() then fail("track lost") end
local i = 0
local found = nil
while true do
	local p = route:nth_plugin(i)
	if p:isnil() then break end
	local insert = p:to_insert()
	if not insert:isnil() and insert:plugin(0):name() == "Brenvatica" then found = p end
	i = i + 1
end
if found == nil then fail("plug-in lost on reload") end
local reloaded = ARDOUR.LuaAPI.get_processor_param(found, first, true)
print(string.format("RELOADED %g", reloaded))
if math.abs(reloaded - value) > 1e-6 then fail("reloaded value differs") end
if step == "reload" then
	local squashed = ARDOUR.LuaAPI.get_processor_param(found, squash, true)
	print(string.format("RELOADED SQUASH %g", squashed))
	if math.abs(squashed - 1) > 1e-6 then fail("reloaded Squash differs") end
	-- The export runs on what the reloaded session's plug-in holds, as "high" ran on the live one.
	export("reloaded", frames)
	print("RENDERED")
	io.stdout:flush()
	os.exit(0)
end
close_session()
os.exit(0)
