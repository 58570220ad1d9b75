-- Second half of the Ardour check: loads the saved session (whose chunk ardour_check.sh may
-- have edited), checks that the plug-in is back and audio still passes, and saves again so
-- that the chunk the plug-in now gives can be compared. CONFIG as in session_save.lua.

local out = io.open(CONFIG.result, "w")
local function log(text) out:write(text .. "\n"); out:flush() end
local function fail(text) log("FAIL " .. text); out:close(); os.exit(1) end

AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Sine Wave")
local session = load_session(CONFIG.dir, CONFIG.name)
if not session then fail("session not loaded") end
log("ok session loaded")

local route = session:route_by_name("check")
if route:isnil() then fail("track missing") end
local processor = route:nth_plugin(0)
if processor:isnil() then fail("plug-in missing after load") end
log("ok plug-in back: " .. processor:display_name())

local track = route:to_track()
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput,
                                     PBD.GroupControlDisposition.NoGroup)
sleep(1)
local level = route:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
log("level " .. level)
if level < CONFIG.min_db or level > CONFIG.max_db then fail("level after the plug-in " .. level) end
log("ok audio passed")

session:save_state("", false, false, false, false, false)
close_session()
log("ok saved")
out:close()
