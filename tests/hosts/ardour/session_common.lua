-- Shared by both halves of the Ardour check (ardour_check.sh puts it between CONFIG and
-- each half). Results go to a file line by line: print() output is lost if Ardour crashes.
-- The dummy backend's "Sine Wave" capture runs at about -18 dBFS.

local out = io.open(CONFIG.result, "w")
local function log(text) out:write(text .. "\n"); out:flush() end
local function fail(text) log("FAIL " .. text); out:close(); os.exit(1) end

AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Sine Wave")

-- The track monitors its input for a moment and the level after the plug-in must lie in
-- CONFIG's range; then the session is saved with the plug-in's chunk, and closed.
local function check_audio_and_save(session, track)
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
end
