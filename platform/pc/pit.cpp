#include "platform/pc/pit.h"

namespace platform {

namespace {

constexpr Picoseconds kRefreshPeriod = 15'085'000;

int ChannelOfPort(std::uint16_t port) {
  return port - 0x40;
}

}  // namespace

Pit::Pit() {
  Load(0, 65536, 0);
}

void Pit::Load(int index, std::uint32_t divisor, Picoseconds now) {
  Channel& channel = channels_[static_cast<std::size_t>(index)];
  channel.divisor = divisor == 0 ? 65536 : divisor;
  channel.start = now;
  if (index == 0) {
    const std::int64_t scaled = static_cast<std::int64_t>(channel.divisor) * kPicosecondsPerSecond;
    periodWhole_ = scaled / kTimerInputHz;
    periodRemainder_ = scaled % kTimerInputHz;
    remainder_ = 0;
    nextIrq0_ = now + periodWhole_;
  }
  if (index == 2) UpdateSpeaker(now);
}

void Pit::TakeIrq0() {
  nextIrq0_ += periodWhole_;
  remainder_ += periodRemainder_;
  if (remainder_ >= kTimerInputHz) {
    remainder_ -= kTimerInputHz;
    ++nextIrq0_;
  }
}

void Pit::Write(std::uint16_t port, std::uint8_t value, Picoseconds now) {
  if (port == 0x43) {
    const int index = value >> 6;
    if (index == 1 || index == 3) return;  // channel 1 (refresh) and read-back: not ours
    Channel& channel = channels_[static_cast<std::size_t>(index)];
    const auto access = static_cast<std::uint8_t>(value >> 4 & 3);
    if (access == 0) {
      channel.latch = Count(channel, now);
      channel.latched = true;
      channel.readHighNext = false;
      return;
    }
    channel.access = access;
    channel.highNext = false;
    channel.readHighNext = false;
    return;
  }
  const int index = ChannelOfPort(port);
  if (index == 1) return;
  Channel& channel = channels_[static_cast<std::size_t>(index)];
  switch (channel.access) {
    case 1: Load(index, value, now); break;
    case 2: Load(index, static_cast<std::uint32_t>(value) << 8, now); break;
    default:
      if (!channel.highNext) {
        channel.low = value;
        channel.highNext = true;
      } else {
        channel.highNext = false;
        Load(index, channel.low | static_cast<std::uint32_t>(value) << 8, now);
      }
  }
}

std::uint16_t Pit::Count(const Channel& channel, Picoseconds now) const {
  const std::int64_t inputTicks = (now - channel.start) / (kPicosecondsPerSecond / kTimerInputHz);
  const auto elapsed = static_cast<std::uint32_t>(inputTicks % channel.divisor);
  return static_cast<std::uint16_t>(channel.divisor - elapsed);
}

std::uint8_t Pit::Read(std::uint16_t port, Picoseconds now) {
  const int index = ChannelOfPort(port);
  if (index < 0 || index == 1 || index > 2) return 0xFF;
  Channel& channel = channels_[static_cast<std::size_t>(index)];
  const std::uint16_t count = channel.latched ? channel.latch : Count(channel, now);
  bool high = channel.access == 2;
  if (channel.access == 3) {
    high = channel.readHighNext;
    channel.readHighNext = !channel.readHighNext;
  }
  if (channel.access != 3 || high) channel.latched = false;
  return static_cast<std::uint8_t>(high ? count >> 8 : count);
}

void Pit::WriteSpeakerPort(std::uint8_t value, Picoseconds now) {
  speakerPort_ = value;
  UpdateSpeaker(now);
}

std::uint8_t Pit::ReadSpeakerPort(Picoseconds now) const {
  const bool refresh = (now / kRefreshPeriod & 1) != 0;
  return static_cast<std::uint8_t>((speakerPort_ & 0x0F) | (refresh ? 0x10 : 0));
}

void Pit::UpdateSpeaker(Picoseconds now) {
  const bool sounding = (speakerPort_ & 3) == 3;
  const std::uint32_t hz =
      sounding ? static_cast<std::uint32_t>(kTimerInputHz / channels_[2].divisor) : 0;
  if (hz == soundingHz_) return;
  soundingHz_ = hz;
  timeline_.push_back({now, hz});
  if (listener_) listener_->SpeakerChanged(now, hz);
}

}  // namespace platform
