#include "platform/pc/machine.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/pc/machine_impl.h"

namespace platform {

namespace {

// Innermost of the living machines, linked through Impl::previous. The destructor just puts
// previous back, so machines must be destroyed in reverse order of construction.
Machine* current = nullptr;

// How far a real-time program may run ahead of the host before it sleeps.
constexpr Picoseconds kRealTimeSlack = kPicosecondsPerMillisecond;
// The longest a key wait sleeps while nothing that anyone sees falls due.
constexpr Picoseconds kLongestIdle = kPicosecondsPerSecond;

// The retrace that begins frame number `count` + 1.
Picoseconds RetraceStart(std::uint64_t count) {
  return static_cast<Picoseconds>(count) * kFramePeriod + kRetraceFirstLine * kLinePeriod;
}

// How many retraces have begun by `when`.
std::uint64_t RetracesBy(Picoseconds when) {
  // Without this test a time before the first retrace would not come out as 0.
  if (when < RetraceStart(0)) return 0;
  // A retrace counts from its very first moment: RetraceStart(0) gives 1, and so does any time
  // before RetraceStart(1). RetraceStart of the result is therefore later than `when`.
  return static_cast<std::uint64_t>((when - RetraceStart(0)) / kFramePeriod) + 1;
}

// Clears the flag even when a handler leaves by an exception, as ExitProgram does. It need not
// restore an older value, since ServeDue returns early while the flag is set and scopes never
// nest.
class InterruptScope {
 public:
  explicit InterruptScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~InterruptScope() { flag_ = false; }
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

Machine::Impl::Impl(MachineOptions machineOptions, Presenter& host, Machine& self,
                    HostTimeSource hostTime)
    : machine(self),
      presenter(host),
      options(machineOptions),
      clock(machineOptions.clock, std::move(hostTime)) {
  previous = current;
  current = &self;
}

Machine::Impl::~Impl() {
  current = previous;
}

Machine::Impl& CurrentMachine() {
  return Machine::Current().impl();
}

void Machine::Impl::SafePoint() {
  // Pacing comes first, because catching up with the host can make more events due for ServeDue.
  if (clock.RealTime() && clock.Now() >= paceCheck) KeepPace();
  ServeDue();
}

void Machine::Impl::KeepPace() {
  clock.CatchUp();
  if (clock.Now() - clock.HostNow() > kRealTimeSlack) SleepUntil(clock.Now(), false, false);
  // The program may run ahead until its next frame is due: one sleep a
  // frame, and the frame shown when the host reaches it.
  paceCheck = RetraceStart(RetracesBy(clock.Now()));
}

void Machine::Impl::ServeDue() {
  if (inInterrupt) return;  // handlers run with interrupts off
  // Starts over after each item, since a handler can use up time and make more fall due. Requests
  // already raised go before new events.
  for (;;) {
    if (pic.TakeRequest(0)) {
      InterruptScope scope(inInterrupt);
      if (timerHandler) {
        timerHandler();
      } else {
        firmware.timerTick(*this);
      }
      continue;
    }
    // With IRQ 1 masked the byte stays in the controller, where the program can read it from port
    // 60h.
    if (keyboard.OutputFull() && !pic.Masked(1)) {
      InterruptScope scope(inInterrupt);
      firmware.keyboardInterrupt(*this, keyboard.TakeData(clock.Now()));
      continue;
    }
    const Picoseconds now = clock.Now();
    const std::optional<Picoseconds> key = keyboard.NextArrival();
    const Picoseconds tick = pit.NextIrq0();
    const Picoseconds retrace = RetraceStart(frames);
    // The earliest due event goes first; at equal times the key precedes the tick and the tick the
    // retrace.
    if (key && *key <= now && *key <= tick && *key <= retrace) {
      const KeyByte item = keyboard.Arrive();
      if (!item.hasByte && !pic.Masked(1)) firmware.keyboardInterrupt(*this, item);
    } else if (tick <= now && tick <= retrace) {
      pit.TakeIrq0();
      // Only raises the request; the top of the loop delivers it.
      pic.Request(0);
    } else if (retrace <= now) {
      // After a jump of the host clock or a sleep through frames nobody
      // would see several frames may be due: one shown.
      frames = RetracesBy(now);
      // Runs after `frames` has moved on, so the presenter sees the new frame number. Keys it
      // queues are looked at in the next round.
      presenter.Poll(machine);
      presenter.Present(Display());
    } else {
      return;
    }
  }
}

Picoseconds Machine::Impl::NextEvent() const {
  Picoseconds next = std::min(pit.NextIrq0(), RetraceStart(frames));
  if (const auto key = keyboard.NextArrival()) next = std::min(next, *key);
  return next;
}

void Machine::Impl::PassTime(Picoseconds until) {
  for (;;) {
    ServeDue();
    if (clock.Now() >= until) return;
    const Picoseconds step = std::max(clock.Now(), std::min(until, NextEvent()));
    if (clock.RealTime()) {
      SleepUntil(step, true, false);
      clock.CatchUp();
      if (clock.HostNow() >= step) clock.AdvanceTo(step);
    } else {
      clock.AdvanceTo(step);
    }
  }
}

void Machine::Impl::SleepUntil(Picoseconds until, bool wakeOnKey, bool clockFollows) {
  const std::uint64_t before = keysQueued;
  for (;;) {
    if (clockFollows) clock.AdvanceTo(std::min(clock.HostNow(), until));
    const Picoseconds from = clockFollows ? clock.Now() : clock.HostNow();
    if (from >= until) return;
    presenter.WaitForInput(std::chrono::nanoseconds((until - from + 999) / 1000));
    // Input read below is stamped with the time it came at.
    if (clockFollows) clock.AdvanceTo(std::min(clock.HostNow(), until));
    presenter.Poll(machine);
    if (wakeOnKey && keysQueued != before) return;
  }
}

void Machine::Impl::AwaitKey() {
  if (!clock.RealTime() || KeyOnItsWay()) {
    PassTime(NextEvent());
    return;
  }
  // Nothing on its way: only input, a program's own timer handler or a
  // picture that changes by itself (blink) need the machine before later.
  Picoseconds until = clock.Now() + kLongestIdle;
  if (const auto key = keyboard.NextArrival()) until = std::min(until, *key);
  if (timerHandler && !pic.Masked(0)) until = std::min(until, pit.NextIrq0());
  const std::uint64_t alike = std::max<std::uint64_t>(presenter.FramesAlike(Display()), 1);
  if (alike < RetracesBy(until) - frames) until = std::min(until, RetraceStart(frames + alike - 1));
  // The clock follows the host, so that keys come at their own times.
  SleepUntil(until, true, true);
  ServeDue();
}

bool Machine::Impl::KeyOnItsWay() const {
  return !pic.Masked(1) && !keyboard.Idle();
}

std::uint8_t Machine::Impl::In(std::uint16_t port) {
  SafePoint();
  // Read after SafePoint, as handlers served there may have moved the clock.
  const Picoseconds now = clock.Now();
  std::uint8_t value = 0xFF;
  bool status = false;
  switch (port) {
    case 0x21: value = pic.Mask(); break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43: value = pit.Read(port, now); break;
    case 0x60: value = keyboard.TakeData(now).value; break;
    case 0x61: value = pit.ReadSpeakerPort(now); break;
    case 0x64: value = keyboard.Status(); break;
    case 0x3DA:
      status = true;
      value = vga.Read(port, now);
      break;
    default:
      if (port >= 0x3C0 && port <= 0x3DF) value = vga.Read(port, now);
  }
  clock.Advance(kPortAccessCost);
  // Takes two equal reads of 3DAh in a row; a read of another port or any port write in between
  // starts the count again.
  if (status && lastWasStatus && value == lastStatus) {
    // A polling loop: straight to the next change of the bits, no further
    // than the next event, so the loop sees the values it would have seen.
    clock.AdvanceTo(std::min(NextInputStatusChange(now), NextEvent()));
  }
  lastWasStatus = status;
  lastStatus = value;
  return value;
}

void Machine::Impl::Out(std::uint16_t port, std::uint8_t value) {
  SafePoint();
  const Picoseconds now = clock.Now();
  switch (port) {
    case 0x21: pic.SetMask(value); break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43: pit.Write(port, value, now); break;
    case 0x61: pit.WriteSpeakerPort(value, now); break;
    default:
      if (port >= 0x3C0 && port <= 0x3DF) vga.Write(port, value);
  }
  clock.Advance(kPortAccessCost);
  lastWasStatus = false;
}

std::uint8_t* Machine::Impl::MemoryAt(std::uint16_t segment, std::uint16_t offset) {
  constexpr std::uint32_t kBiosStart = 0x400, kTextStart = 0xB8000;
  // Different pairs can name one byte: 0040h:0017h and 0000h:0417h both give 417h.
  const std::uint32_t linear = static_cast<std::uint32_t>(segment) * 16 + offset;
  if (linear >= kBiosStart && linear < kBiosStart + 0x100) {
    return bios.At(static_cast<std::uint16_t>(linear - kBiosStart));
  }
  if (linear >= kTextStart && linear < kTextStart + kTextMemoryBytes)
    return &text[linear - kTextStart];
  return nullptr;
}

DisplayState Machine::Impl::Display() const {
  DisplayState display;
  // Points into the live text memory, so it shows later writes and must not outlive the machine.
  display.textMemory = text.data();
  vga.Describe(display);
  display.rows = firmware.screenRows(*this);
  display.frameNumber = frames;
  display.vga = options.vga;
  return display;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Machine::~Machine() = default;

Machine& Machine::Current() {
  assert(current != nullptr);
  return *current;
}

bool Machine::HasCurrent() {
  return current != nullptr;
}

void Machine::QueueKey(Picoseconds when, const KeyEvent& event) {
  impl_->keyboard.Queue(when, event);
  ++impl_->keysQueued;
}

void Machine::TakeInput() {
  impl_->presenter.Poll(*this);
}

// Like the device readers below, it runs no SafePoint, so calling it serves nothing and costs no
// emulated time.
Picoseconds Machine::Now() const {
  return impl_->clock.Now();
}

Picoseconds Machine::HostNow() const {
  const Clock& clock = impl_->clock;
  return clock.RealTime() ? std::min(clock.Now(), clock.HostNow()) : clock.Now();
}

DisplayState Machine::Display() const {
  return impl_->Display();
}
std::uint8_t* Machine::TextMemory() {
  return impl_->text.data();
}
const std::uint8_t* Machine::Dac() const {
  return impl_->vga.Dac();
}
std::uint8_t Machine::CrtcRegister(std::uint8_t index) const {
  return impl_->vga.Crtc(index);
}
std::uint8_t Machine::SequencerRegister(std::uint8_t index) const {
  return impl_->vga.Sequencer(index);
}
std::uint8_t Machine::AttributeRegister(std::uint8_t index) const {
  return impl_->vga.Attribute(index);
}
std::uint8_t Machine::MiscOutput() const {
  return impl_->vga.MiscOutput();
}
std::uint8_t Machine::InterruptMask() const {
  return impl_->pic.Mask();
}
std::uint64_t Machine::FrameCount() const {
  return impl_->frames;
}
const std::vector<SpeakerChange>& Machine::SpeakerTimeline() const {
  return impl_->pit.Timeline();
}
void Machine::SetSpeakerListener(SpeakerListener* listener) {
  impl_->pit.SetListener(listener);
}

}  // namespace platform
