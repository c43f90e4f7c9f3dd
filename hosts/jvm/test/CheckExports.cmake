# Reads the dynamic symbols that a built libepisode_jni.so defines and fails
# unless every wrapper the library offers the host's code and every native
# the host's classes declare is among them, as an exported function.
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
# "0000000000012345 T name": keep the names of defined functions.
string(REGEX MATCHALL "[0-9a-f]+ [TW] [A-Za-z_][A-Za-z0-9_]*" functions "${symbols}")
set(exported "")
foreach(line ${functions})
  string(REGEX REPLACE "^[0-9a-f]+ [TW] " "" name "${line}")
  list(APPEND exported ${name})
endforeach()

set(missing "")
foreach(name ${WRAPPERS} ${NATIVES})
  list(FIND exported ${name} at)
  if(at EQUAL -1)
    list(APPEND missing ${name})
  endif()
endforeach()
list(LENGTH WRAPPERS wrapperCount)
list(LENGTH NATIVES nativeCount)
if(missing)
  list(LENGTH missing missingCount)
  string(REPLACE ";" " " missingText "${missing}")
  message(FATAL_ERROR "CheckExports: ${LIBRARY} misses ${missingCount} of the ${wrapperCount} wrappers "
    "and ${nativeCount} natives it must export: ${missingText}")
endif()
message(STATUS "CheckExports: ${LIBRARY} exports all ${wrapperCount} wrappers and ${nativeCount} natives")
