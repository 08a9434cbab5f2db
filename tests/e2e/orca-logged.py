#!/usr/bin/python3
# Runs Debian's Orca with its speech initialisation stubbed out: no speech
# server (no audio device) is started, and every utterance is written to the
# debug log as "SPEECH OUTPUT: '...'". Unlike /usr/bin/orca it neither kills
# nor refuses to run beside other Orca instances of the same user.
#   orca-logged.py PREFS_DIR LOG_FILE
import sys

prefs, log = sys.argv[1], sys.argv[2]
sys.argv = [sys.argv[0]]

from orca import debug

debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(log, "w", buffering=1)

from orca import speech

speech.init = lambda: None

from orca import orca

manager = orca.getSettingsManager()
manager.activate(prefs, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
