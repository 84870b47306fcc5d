// The speaker on the computer's sound device through SDL2 audio (the audio
// subsystem only, no window). The device is opened on a thread of its own at
// the first speaker change, SDL itself loaded then: opening it takes a tenth
// of a second on some systems, and a program that never sounds the speaker
// never loads SDL nor opens a device. The
// device pulls samples on its own thread; the machine only hands over
// changes, which wait in the synthesiser until the device plays them.
#include "platform/sound/sound_sdl.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "platform/sdl/sdl_library.h"
#include "platform/sound/speaker_synth.h"

namespace platform {

namespace {

constexpr int kSampleRate = 48000;
constexpr Uint16 kBufferSamples = 512;  // about 11 ms
constexpr Picoseconds kLatency = 30 * kPicosecondsPerMillisecond;

// Standard error sent to /dev/null while it lives: without a sound card the
// ALSA library prints its search on standard error, which is the terminal
// the program draws on.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

class SdlSound final : public SpeakerListener {
 public:
  SdlSound() : synth_(kSampleRate, kLatency) {}
  ~SdlSound() override {
    if (opener_ != nullptr) Sdl().WaitThread(opener_, nullptr);
    if (device_ != 0) Sdl().CloseAudioDevice(device_);
    if (initialised_) Sdl().QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  void SpeakerChanged(Picoseconds when, std::uint32_t frequencyHz) override {
    synth_.Change(when, frequencyHz);
    if (opener_ == nullptr && !openerFailed_) {
      openerFailed_ = LoadSdl() == nullptr;
      if (openerFailed_) return;
      opener_ = Sdl().CreateThread(&SdlSound::Open, "sound opener", this);
      openerFailed_ = opener_ == nullptr;
    }
  }

 private:
  // Without a device the program runs on, silent. An SDL thread, so that
  // SDL frees what it kept for the thread (its error text) when it ends.
  static int Open(void* data) {
    SdlSound& self = *static_cast<SdlSound*>(data);
    const QuietStandardError quiet;
    self.initialised_ = Sdl().InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!self.initialised_) return 0;
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    wanted.callback = &SdlSound::Fill;
    wanted.userdata = &self;
    SDL_AudioSpec obtained{};
    self.device_ = Sdl().OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (self.device_ != 0) Sdl().PauseAudioDevice(self.device_, 0);
    return 0;
  }

  static void Fill(void* self, Uint8* stream, int bytes) {
    static_cast<SdlSound*>(self)->synth_.Render(reinterpret_cast<std::int16_t*>(stream),
                                                static_cast<std::size_t>(bytes) / 2);
  }

  SpeakerSynth synth_;
  SDL_Thread* opener_ = nullptr;  // started at the first change
  bool openerFailed_ = false;
  // Written by the opener, read once it has been joined.
  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<SpeakerListener> MakeSoundOutput() {
  return std::make_unique<SdlSound>();
}

}  // namespace platform
