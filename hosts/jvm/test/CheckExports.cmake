# Reads the dynamic symbols that a built libepisode_jni.so defines and fails
# unless they are exactly the lists below: every wrapper the library offers
# the host's code and every native the host's classes declare, as exported
# functions, and nothing else (no engine or standard-library symbol leaks).
#
#   cmake -DLIBRARY=path/to/libepisode_jni.so -DNM=nm -P CheckExports.cmake
foreach(required LIBRARY NM)
  if(NOT ${required})
    message(FATAL_ERROR "CheckExports: pass -D${required}=...")
  endif()
endforeach()
if(NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "CheckExports: ${LIBRARY} does not exist; build episode_jni first")
endif()

set(WRAPPERS
  # The host's main activity.
  isVoiceDetectedJni isBeginOfSpeechJni isEndOfSpeechJni getRMSValueJni showMessageBoxJNI
  loadInterstitialAd showInterstitialAd loadBannerAd showBannerAdJni hideBannerAdJni
  isPreInterstitialAdLoadedJni isPostInterstitialAdLoadedJni isNetworkConnectedJni
  resetVoiceDetectionFlagJni isMicPresentJni isOldKindleJni isResetPrefValues startVoiceDetection
  getVoiceDetectedJni stopListening startAudioRecording stopAudioRecording isRecordedAudioPresentJni
  # The camera classes.
  isFrontCameraPresentJni createCameraViewJni removeCameraViewJni
  # The helper class.
  getVersionNumberJNI isNetworkConnectedJNI showExitConformationJNI getExternalStorageDirectoryJNI
  enableOrientationJNI logActionEventJni getAPI_LevelJni)
set(NATIVES
  JNI_OnLoad
  Java_org_episode_host_EngineBridge_init
  Java_org_episode_host_EngineBridge_step
  Java_org_episode_host_EngineBridge_touchBegan
  Java_org_episode_host_EngineBridge_touchMoved
  Java_org_episode_host_EngineBridge_touchEnded
  Java_org_episode_host_EngineBridge_backKey
  Java_org_episode_host_EngineBridge_accelerometer
  Java_org_episode_host_EngineBridge_pause
  Java_org_episode_host_EngineBridge_resume
  Java_org_episode_host_EngineBridge_contextRecreated
  Java_org_episode_host_EngineBridge_setDirectories
  Java_org_episode_host_HostActivity_nativeExample
  Java_org_episode_host_HostActivity_exitConfirmed
  Java_org_episode_host_HostActivity_firstLaunchPopUp
  Java_org_episode_host_HostActivity_onWindowFocusChangedNative
  Java_org_episode_host_HostActivity_onBeginningOfSpeechNative
  Java_org_episode_host_HostActivity_onEndOfSpeechNative
  Java_org_episode_host_HostActivity_onVoiceDetectedNative
  Java_org_episode_host_HostActivity_resetActivityStateNative
  Java_org_episode_host_HostHeadsetReceiver_onHeadsetPluged
  Java_org_episode_host_HostVideoHelper_nativeExecuteVideoCallback)

execute_process(COMMAND ${NM} -D --defined-only "${LIBRARY}"
  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "CheckExports: ${NM} failed on ${LIBRARY}: ${errors}")
endif()
# "0000000000012345 T name": every defined symbol, of any kind; a function
# must be one (T, or W for a weak one).
string(REGEX MATCHALL "[0-9a-f]* *[A-Za-z] [^\n]+" lines "${symbols}")
set(exported "")
set(functions "")
foreach(line ${lines})
  string(REGEX REPLACE "^[0-9a-f]* *[A-Za-z] " "" name "${line}")
  string(STRIP "${name}" name)
  list(APPEND exported ${name})
  if(line MATCHES "^[0-9a-f]* *[TW] ")
    list(APPEND functions ${name})
  endif()
endforeach()

set(missing "")
foreach(name ${WRAPPERS} ${NATIVES})
  list(FIND functions ${name} at)
  if(at EQUAL -1)
    list(APPEND missing ${name})
  endif()
endforeach()
set(extra ${exported})
list(REMOVE_ITEM extra ${WRAPPERS} ${NATIVES})
list(LENGTH WRAPPERS wrapperCount)
list(LENGTH NATIVES nativeCount)
if(missing)
  list(LENGTH missing missingCount)
  string(REPLACE ";" " " missingText "${missing}")
  message(FATAL_ERROR "CheckExports: ${LIBRARY} misses ${missingCount} of the ${wrapperCount} wrappers "
    "and ${nativeCount} natives it must export as functions: ${missingText}")
endif()
if(extra)
  list(LENGTH extra extraCount)
  string(REPLACE ";" " " extraText "${extra}")
  message(FATAL_ERROR "CheckExports: ${LIBRARY} exports ${extraCount} symbols beyond its ${wrapperCount} "
    "wrappers and ${nativeCount} natives: ${extraText}")
endif()
message(STATUS "CheckExports: ${LIBRARY} exports exactly its ${wrapperCount} wrappers and ${nativeCount} natives")
