// CMciAudioPlayer: one sound file played behind a slide show, over GStreamer's playbin. Its
// position and length are in milliseconds; the caller loops it by polling them: the position
// equals the length once the stream has ended, and stays so until it plays again.
#pragma once

#include <atomic>
#include <string>

typedef struct _GstElement GstElement;

class CMciAudioPlayer {
public:
    CMciAudioPlayer() = default;
    virtual ~CMciAudioPlayer();
    CMciAudioPlayer(const CMciAudioPlayer&) = delete;
    CMciAudioPlayer& operator=(const CMciAudioPlayer&) = delete;

    // Closes what was open, then opens the file paused at its start; true when it can be played.
    bool Open(const std::string& path);
    // Plays from the current position; false when nothing is open.
    bool Play();
    // The paused flag after the call; false when nothing is open.
    bool Pause();
    // False when nothing was open.
    bool Close();
    unsigned GetLength() const { return m_length; }
    // Below the length until the end of the stream was reached, then the length.
    unsigned GetPosition() const;
    void SeekAndPlay(unsigned position);

    bool IsOpen() const { return m_pipeline != nullptr; }
    bool IsPaused() const { return m_paused; }

    // The audio sink of players opened afterwards, as a pipeline description ("fakesink
    // sync=false" in tests); empty for the desktop's own sink.
    static void SetAudioSinkDescription(const std::string& description);

private:
    GstElement* m_pipeline = nullptr;
    // Set from the streaming thread when the sink has played the last sample.
    std::atomic<bool> m_ended{false};
    unsigned m_length = 0;
    bool m_paused = false;
};
