/*
 * Simulates a keyboard that turns physical key presses into desktop events, using layouts compiled
 * once per process and shared between keyboards. Presses and releases update the set of held keys
 * under one mutex. They build each event from that set, the Caps Lock toggle and the current input
 * source's layout, then dispatch it after the lock is released. A non-modifier press schedules a
 * repeat task on the main run loop. A generation counter retires that task when another key is
 * pressed or the key is released. Input sources are made lazily by short name and cached, so
 * identity comparisons between them hold.
 */
#include "Platform/Sim/Keyboard.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Sim/EventSystem.h"

#include <algorithm>

namespace plat::sim {

namespace {

struct LayoutSpec {
    const char* name;
    const char* identifier;
    const char* localizedName;
    const char* xkbLayout;
    const char* xkbVariant;
    bool asciiCapable;
    // The Latin layout whose characters a layout of another script types while
    // Command is held; nullptr for a Latin layout, which keeps its own.
    const char* commandLayout;
};

// The Macintosh variants of xkb-data's layouts: Option gives their third and fourth levels.
constexpr LayoutSpec kLayouts[] = {
    {"US", "com.apple.keylayout.US", "U.S.", "us", "mac", true, nullptr},
    {"German", "com.apple.keylayout.German", "German", "de", "mac", true, nullptr},
    {"French", "com.apple.keylayout.French", "French", "fr", "mac", true, nullptr},
    {"British", "com.apple.keylayout.British", "British", "gb", "mac", true, nullptr},
    {"Russian", "com.apple.keylayout.Russian", "Russian", "ru", "mac", false, "US"},
};

// Matches either the short name or the identifier, so "US" and "com.apple.keylayout.US" give the
// same entry; nullptr when neither matches.
const LayoutSpec* specNamed(const std::string& name)
{
    for (const auto& spec : kLayouts)
        if (name == spec.name || name == spec.identifier)
            return &spec;
    return nullptr;
}

// A compiled layout never changes, so every simulated keyboard of the process
// shares one per layout: compiling an xkb keymap costs milliseconds, and tests
// and benchmarks make a desktop (and its keyboard) many times over.
std::shared_ptr<const ev::KeyboardLayout> sharedLayout(const LayoutSpec& spec)
{
    // Loaded before the lock is taken: it takes the lock itself.
    std::shared_ptr<const ev::KeyboardLayout> commandLayout;
    // A layout's commandLayout must name an entry of kLayouts, since the lookup is dereferenced as
    // is; if that Latin layout fails to load, the layout that needs it fails too.
    if (spec.commandLayout && !(commandLayout = sharedLayout(*specNamed(spec.commandLayout))))
        return nullptr;
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const ev::KeyboardLayout>> loaded;
    std::lock_guard lock(mutex);
    // A failed load leaves a null entry here, so the next call tries to compile it again rather
    // than caching the failure.
    auto& layout = loaded[spec.name];
    if (!layout)
        layout = ev::KeyboardLayout::load(spec.xkbLayout, spec.xkbVariant, std::move(commandLayout));
    return layout;
}

// Which flag bits a modifier key sets while it is down.
ev::EventFlags modifierBits(ev::KeyCode key)
{
    using namespace ev;
    switch (key) {
    case Key::Command:
        return Flag::Command | Flag::LeftCommandDevice;
    case Key::RightCommand:
        return Flag::Command | Flag::RightCommandDevice;
    case Key::Shift:
        return Flag::Shift | Flag::LeftShiftDevice;
    case Key::RightShift:
        return Flag::Shift | Flag::RightShiftDevice;
    case Key::Option:
        return Flag::Option | Flag::LeftOptionDevice;
    case Key::RightOption:
        return Flag::Option | Flag::RightOptionDevice;
    case Key::Control:
        return Flag::Control | Flag::LeftControlDevice;
    case Key::RightControl:
        return Flag::Control | Flag::RightControlDevice;
    // Function has no left or right device bit, and Caps Lock falls to the default because its
    // flag comes from the toggle, not from held keys.
    case Key::Function:
        return Flag::Function;
    default:
        return 0;
    }
}

bool isKeypadKey(ev::KeyCode key)
{
    using namespace ev;
    switch (key) {
    case Key::KeypadDecimal:
    case Key::KeypadMultiply:
    case Key::KeypadPlus:
    case Key::KeypadClear:
    case Key::KeypadDivide:
    case Key::KeypadEnter:
    case Key::KeypadMinus:
    case Key::KeypadEquals:
    case Key::Keypad8:
    case Key::Keypad9:
        return true;
    default:
        // Keypad8 and Keypad9 are matched by name, Keypad0 through Keypad7 by a range of codes,
        // which relies on those eight codes being consecutive.
        return key >= Key::Keypad0 && key <= Key::Keypad7;
    }
}

} // namespace

Keyboard::Keyboard(std::shared_ptr<EventSystem> events) : events_(std::move(events))
{
    // If the U.S. layout cannot be compiled this fails, leaving no enabled source and no current
    // one; key events then carry no characters.
    setEnabledLayouts({"US"});
}

std::vector<std::string> Keyboard::availableLayouts()
{
    std::vector<std::string> names;
    for (const auto& layout : kLayouts)
        names.emplace_back(layout.name);
    return names;
}

// The caller holds mutex_. Caching by short name means a name and an identifier for one layout
// yield the same pointer, which setEnabledLayouts and selectInputSource compare.
ev::InputSourceRef Keyboard::sourceLocked(const std::string& name)
{
    const LayoutSpec* spec = specNamed(name);
    if (!spec)
        return nullptr;
    auto& source = sources_[spec->name];
    if (!source) {
        auto made = std::make_shared<ev::InputSource>();
        made->identifier = spec->identifier;
        made->localizedName = spec->localizedName;
        made->isASCIICapable = spec->asciiCapable;
        made->keyboardLayout = sharedLayout(*spec);
        // Nothing is stored on failure, so a later call retries.
        if (!made->keyboardLayout)
            return nullptr;
        source = std::move(made);
    }
    return source;
}

bool Keyboard::setEnabledLayouts(const std::vector<std::string>& names)
{
    std::lock_guard lock(mutex_);
    std::vector<ev::InputSourceRef> enabled;
    for (const auto& name : names) {
        auto source = sourceLocked(name);
        if (!source)
            return false;
        // Duplicates are dropped by pointer, so {"US", "com.apple.keylayout.US"} enables one
        // source.
        if (std::find(enabled.begin(), enabled.end(), source) == enabled.end())
            enabled.push_back(std::move(source));
    }
    // An empty list is refused like an unknown name, leaving the previous layouts in place.
    if (enabled.empty())
        return false;
    enabled_ = std::move(enabled);
    current_ = enabled_.front();
    // With {"Russian", "US"}, Russian becomes current and this is null, so the ASCII-capable query
    // falls back to scanning for U.S.
    lastASCIICapable_ = current_->isASCIICapable ? current_ : nullptr;
    return true;
}

bool Keyboard::selectLayout(const std::string& name)
{
    ev::InputSourceRef source;
    {
        // The lock is dropped before selectInputSource, which takes the same non-recursive mutex;
        // it checks again that the source is still enabled.
        std::lock_guard lock(mutex_);
        source = sourceLocked(name);
    }
    return selectInputSource(source);
}

bool Keyboard::selectInputSource(const ev::InputSourceRef& source)
{
    std::lock_guard lock(mutex_);
    // Membership is by pointer, so a source from another keyboard, even of the same layout, is
    // refused.
    if (!source || !source->isSelectable || std::find(enabled_.begin(), enabled_.end(), source) == enabled_.end())
        return false;
    current_ = source;
    if (source->isASCIICapable)
        lastASCIICapable_ = source;
    // A pending dead key is cleared so it does not combine with the next key in the new layout.
    deadKeyState_ = 0;
    return true;
}

void Keyboard::setKeyRepeat(double delay, double interval)
{
    // Not a number reads as the shortest time.
    auto bounded = [](double seconds) {
        // Comparisons with NaN are false, so NaN falls to the minimum; for example 0 becomes 0.01,
        // 100 becomes 60, and 0.5 stays.
        return seconds >= kMinKeyRepeatSeconds ? std::min(seconds, kMaxKeyRepeatSeconds) : kMinKeyRepeatSeconds;
    };
    std::lock_guard lock(mutex_);
    repeatDelay_ = bounded(delay);
    repeatInterval_ = bounded(interval);
}

std::vector<ev::InputSourceRef> Keyboard::enabledInputSources(const std::optional<std::string>& identifier,
                                                              std::optional<ev::InputSourceType> type) const
{
    std::lock_guard lock(mutex_);
    std::vector<ev::InputSourceRef> matching;
    for (const auto& source : enabled_)
        if ((!identifier || source->identifier == *identifier) && (!type || source->type == *type))
            matching.push_back(source);
    return matching;
}

ev::InputSourceRef Keyboard::currentKeyboardLayoutInputSource() const
{
    std::lock_guard lock(mutex_);
    return current_;
}

ev::InputSourceRef Keyboard::currentASCIICapableKeyboardLayoutInputSource() const
{
    std::lock_guard lock(mutex_);
    // The last ASCII-capable source selected wins; otherwise the first enabled one, otherwise
    // null.
    if (lastASCIICapable_)
        return lastASCIICapable_;
    for (const auto& source : enabled_)
        if (source->isASCIICapable)
            return source;
    return nullptr;
}

double Keyboard::keyRepeatDelay() const
{
    std::lock_guard lock(mutex_);
    return repeatDelay_;
}

double Keyboard::keyRepeatInterval() const
{
    std::lock_guard lock(mutex_);
    return repeatInterval_;
}

ev::EventFlags Keyboard::flags() const
{
    std::lock_guard lock(mutex_);
    ev::EventFlags flags = capsLock_ ? ev::Flag::CapsLock : 0;
    // Held non-modifier keys add nothing; holding both Shift keys gives Shift with both device
    // bits.
    for (ev::KeyCode key : held_)
        flags |= modifierBits(key);
    return flags;
}

// The caller holds mutex_. The flags describe the keys held at this moment, so callers build the
// event after updating held_.
ev::Event Keyboard::keyEventLocked(ev::EventType type, ev::KeyCode key, bool repeat)
{
    ev::Event event;
    event.type = type;
    event.keyCode = key;
    event.isRepeat = repeat;
    event.source = ev::EventSource::create(ev::EventSource::StateID::HIDSystem);
    event.flags = ev::Flag::NonCoalesced | (capsLock_ ? ev::Flag::CapsLock : 0);
    for (ev::KeyCode down : held_)
        event.flags |= modifierBits(down);
    if (ev::setsFunctionFlag(key))
        event.flags |= ev::Flag::Function;
    // Arrow keys get NumericPad too; the range test relies on the four arrow codes running from
    // LeftArrow to UpArrow.
    if (isKeypadKey(key) || (key >= ev::Key::LeftArrow && key <= ev::Key::UpArrow))
        event.flags |= ev::Flag::NumericPad;
    if (auto* context = Context::currentOrNull())
        event.timestamp = context->clock().now();
    // Flags-changed events, and a keyboard with no current source, carry no characters.
    if (type == ev::EventType::FlagsChanged || !current_)
        return event;
    const auto& layout = *current_->keyboardLayout;
    const unsigned modifiers = ev::keyModifiersFromFlags(event.flags);
    const ev::KeyAction action = type == ev::EventType::KeyUp ? ev::KeyAction::Up
                                 : repeat                       ? ev::KeyAction::AutoKey
                                                                : ev::KeyAction::Down;
    // Characters use every modifier held plus the dead-key state that selectInputSource clears; an
    // untranslatable key gives an empty string.
    event.characters = layout.translate(key, action, modifiers, ev::DeadKeys::On, deadKeyState_).value_or("");
    event.charactersIgnoringModifiers =
        layout.translate(key, ev::keyModifiersFromFlags(event.flags & ev::Flag::Shift)).value_or("");
    return event;
}

void Keyboard::press(ev::KeyCode key)
{
    ev::Event event;
    double delay = 0;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (key == ev::Key::CapsLock) {
            // Caps Lock is never added to held_; its toggle alone sets the flag, and release
            // ignores it.
            capsLock_ = !capsLock_;
            event = keyEventLocked(ev::EventType::FlagsChanged, key, false);
        } else if (ev::isModifierKey(key)) {
            // A press of a key already held sends nothing.
            if (!held_.insert(key).second)
                return;
            event = keyEventLocked(ev::EventType::FlagsChanged, key, false);
        } else {
            if (!held_.insert(key).second)
                return;
            event = keyEventLocked(ev::EventType::KeyDown, key, false);
            // Only the key pressed last repeats.
            repeatTask_.cancel();
            repeating_ = key;
            // The generation starts at 0 and is pre-incremented, so a scheduled repeat always has
            // 1 or more; 0 below means nothing to schedule.
            generation = ++repeatGeneration_;
            delay = repeatDelay_;
        }
    }
    // Dispatched outside the lock, so whatever handles the event can call this keyboard's locking
    // methods.
    events_->dispatch(std::move(event));
    if (generation == 0)
        return;
    if (auto* context = Context::currentOrNull()) {
        std::lock_guard lock(mutex_);
        // The weak pointer lets the keyboard be destroyed with a repeat pending; weak_from_this
        // needs the keyboard to be owned by a shared_ptr.
        repeatTask_ = context->mainRunLoop().after(delay, [weak = weak_from_this(), key, generation] {
            if (auto self = weak.lock())
                self->repeat(key, generation);
        });
    }
}

void Keyboard::repeat(ev::KeyCode key, std::uint64_t generation)
{
    ev::Event event;
    {
        std::lock_guard lock(mutex_);
        // A callback is stale once another key was pressed or this one released, since both change
        // the generation or repeating_.
        if (generation != repeatGeneration_ || repeating_ != key || !held_.count(key))
            return;
        event = keyEventLocked(ev::EventType::KeyDown, key, true);
        if (auto* context = Context::currentOrNull())
            repeatTask_ = context->mainRunLoop().after(repeatInterval_, [weak = weak_from_this(), key, generation] {
                if (auto self = weak.lock())
                    self->repeat(key, generation);
            });
    }
    events_->dispatch(std::move(event));
}

void Keyboard::release(ev::KeyCode key)
{
    ev::Event event;
    {
        std::lock_guard lock(mutex_);
        // Releasing a key that is not held sends nothing.
        if (key == ev::Key::CapsLock || !held_.erase(key))
            return;
        if (ev::isModifierKey(key)) {
            // held_ was erased first, so the released modifier's bits are already absent from this
            // event's flags.
            event = keyEventLocked(ev::EventType::FlagsChanged, key, false);
        } else {
            event = keyEventLocked(ev::EventType::KeyUp, key, false);
            // Releasing a key other than the repeating one leaves the repeat running.
            if (repeating_ == key) {
                repeatTask_.cancel();
                repeating_ = 0;
                // Bumping the generation retires a callback already queued that cancel might not
                // reach.
                ++repeatGeneration_;
            }
        }
    }
    events_->dispatch(std::move(event));
}

void Keyboard::tap(ev::KeyCode key)
{
    press(key);
    // The repeat that press schedules is cancelled by the release at once.
    release(key);
}

bool Keyboard::type(const std::string& text)
{
    for (const auto& character : plat::text::composedCharacters(text)) {
        std::optional<ev::KeyboardLayout::Stroke> stroke;
        // Read before taking the lock, since flags() locks mutex_ itself.
        ev::EventFlags held = flags();
        {
            std::lock_guard lock(mutex_);
            if (current_)
                stroke = current_->keyboardLayout->strokeFor(character.text);
        }
        // Characters typed before the failing one stay typed.
        if (!stroke)
            return false;
        std::vector<ev::KeyCode> added;
        // Only Shift and Option are pressed for a stroke; a modifier the user already holds is not
        // pressed again, nor released afterwards.
        if ((stroke->modifierKeyState & ev::KeyModifier::Shift) && !(held & ev::Flag::Shift))
            added.push_back(ev::Key::Shift);
        if ((stroke->modifierKeyState & ev::KeyModifier::Option) && !(held & ev::Flag::Option))
            added.push_back(ev::Key::Option);
        for (ev::KeyCode modifier : added)
            press(modifier);
        tap(stroke->key);
        // Added modifiers are released in reverse order of pressing.
        for (auto it = added.rbegin(); it != added.rend(); ++it)
            release(*it);
    }
    return true;
}

} // namespace plat::sim
