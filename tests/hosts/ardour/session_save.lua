-- First half of the Ardour check: a headless session (dummy backend, "Sine Wave" capture at
-- about -18 dBFS) with the plug-in on a stereo track that monitors its input; audio runs
-- for a moment, the level after the plug-in is checked, and the session is saved with the
-- plug-in's chunk. CONFIG (result, dir, name, plugin) is prepended by ardour_check.sh.
-- Results go to a file line by line: print() output is lost if Ardour crashes.

local out = io.open(CONFIG.result, "w")
local function log(text) out:write(text .. "\n"); out:flush() end
local function fail(text) log("FAIL " .. text); out:close(); os.exit(1) end

AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Sine Wave")
local session = create_session(CONFIG.dir, CONFIG.name, 48000)
if not session then fail("no session") end
log("ok session created")

local tracks = session:new_audio_track(2, 2, nil, 1, "check", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
local plugin = ARDOUR.LuaAPI.new_plugin(session, CONFIG.plugin, ARDOUR.PluginType.LXVST, "")
if plugin:isnil() then fail("plug-in not found: " .. CONFIG.plugin) end
track:add_processor_by_index(plugin, 0, nil, true)
log("ok plug-in added")

track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput,
                                     PBD.GroupControlDisposition.NoGroup)
sleep(1)
local level = track:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
log("level " .. level)
if level < CONFIG.min_db or level > CONFIG.max_db then fail("level after the plug-in " .. level) end
log("ok audio passed")

session:save_state("", false, false, false, false, false)
close_session()
log("ok saved")
out:close()
