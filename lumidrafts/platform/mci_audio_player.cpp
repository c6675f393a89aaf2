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

// Runs on the thread that posts: the end of the stream is noted, and no message is queued, since
// nothing reads the bus.
GstBusSyncReply NoteEnd(GstBus*, GstMessage* message, gpointer ended) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) static_cast<std::atomic<bool>*>(ended)->store(true);
    gst_message_unref(message);  // a dropped message is the handler's to free
    return GST_BUS_DROP;
}

void WatchForEnd(GstElement* pipeline, std::atomic<bool>* ended) {
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, ended != nullptr ? NoteEnd : nullptr, ended, nullptr);
    gst_object_unref(bus);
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
    m_ended = false;
    WatchForEnd(pipeline, &m_ended);
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE || !WaitForState(pipeline)) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        WatchForEnd(pipeline, nullptr);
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
    WatchForEnd(m_pipeline, nullptr);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    m_ended = false;
    return true;
}

unsigned CMciAudioPlayer::GetPosition() const {
    if (m_pipeline == nullptr) return 0;
    // The sink's position is no sign of the end: after the last sample went through, it can still
    // read the clock's time since playing began (0 at first) until the end reaches the sink.
    if (m_ended) return m_length;
    gint64 position = 0;
    if (!gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &position) || position < 0) return 0;
    const unsigned ms = unsigned(position / GST_MSECOND);
    return m_length > 0 && ms >= m_length ? m_length - 1 : ms;
}

void CMciAudioPlayer::SeekAndPlay(unsigned position) {
    if (m_pipeline == nullptr) return;
    // Paused first, an end that was on its way is noted before the flag is cleared; the sink
    // tells the next end only once it plays again.
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    WaitForState(m_pipeline);
    m_ended = false;
    gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            gint64(position) * GST_MSECOND);
    Play();
}
