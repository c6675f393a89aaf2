#include "lumidrafts/platform/mci_audio_player.h"

#include <gst/gst.h>

#include <mutex>

namespace {

std::mutex g_sinkMutex;
std::string g_sinkDescription;

// A file that names no playable stream (or a missing decoder) fails here within the bound
// rather than leaving a pipeline that never plays.
constexpr GstClockTime kOpenTimeout = 10 * GST_SECOND;

bool WaitForState(GstElement* pipeline) {
    GstState state = GST_STATE_NULL;
    return gst_element_get_state(pipeline, &state, nullptr, kOpenTimeout) == GST_STATE_CHANGE_SUCCESS;
}

}  // namespace

void CMciAudioPlayer::SetAudioSinkDescription(const std::string& description) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sinkDescription = description;
}

CMciAudioPlayer::~CMciAudioPlayer() { Close(); }

bool CMciAudioPlayer::Open(const std::string& path) {
    Close();
    if (path.empty()) return false;
    if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr)) return false;
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    if (uri == nullptr) return false;
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    if (pipeline == nullptr) {
        g_free(uri);
        return false;
    }
    g_object_set(pipeline, "uri", uri, nullptr);
    g_free(uri);
    // No picture: a video stream in the file is not shown.
    g_object_set(pipeline, "video-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    std::string description;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        description = g_sinkDescription;
    }
    if (!description.empty()) {
        GstElement* sink = gst_parse_launch(description.c_str(), nullptr);
        if (sink != nullptr) g_object_set(pipeline, "audio-sink", sink, nullptr);
    }
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE || !WaitForState(pipeline)) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return false;
    }
    m_pipeline = pipeline;
    m_paused = false;
    gint64 duration = 0;
    m_length = gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0
                   ? unsigned(duration / GST_MSECOND)
                   : 0;
    return true;
}

bool CMciAudioPlayer::Play() {
    m_paused = false;
    if (m_pipeline == nullptr) return false;
    return gst_element_set_state(m_pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

bool CMciAudioPlayer::Pause() {
    if (m_pipeline == nullptr) return false;
    if (!m_paused && gst_element_set_state(m_pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) m_paused = true;
    return m_paused;
}

bool CMciAudioPlayer::Close() {
    m_paused = false;
    m_length = 0;
    if (m_pipeline == nullptr) return false;
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    return true;
}

unsigned CMciAudioPlayer::GetPosition() const {
    if (m_pipeline == nullptr) return 0;
    gint64 position = 0;
    if (!gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &position) || position < 0) return 0;
    return unsigned(position / GST_MSECOND);
}

void CMciAudioPlayer::SeekAndPlay(unsigned position) {
    if (m_pipeline == nullptr) return;
    gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            gint64(position) * GST_MSECOND);
    Play();
}
