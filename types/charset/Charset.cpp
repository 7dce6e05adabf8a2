#include "types/charset/Charset.h"

#include "util/DwordHashMap.h"
#include "util/Mutex.h"
#include "util/String.h"

Charset::Charset(const char *text, uint32_t id) : name(text), identifier(id) {}

Charset::~Charset() {}

// Built in registration order when the library is loaded.
#include "types/charset/CharsetTable.inc"

namespace {

// The lock and the registry are never torn down: charsets made on demand
// live until the process ends and must stay reachable from the registry, and
// a caller during another object's teardown still finds both intact.
Mutex &criticalSection()
{
    static Mutex *lock = new Mutex;
    return *lock;
}

DwordHashMap<Charset *> &registry()
{
    static DwordHashMap<Charset *> *charsets = new DwordHashMap<Charset *>(127);
    return *charsets;
}

} // namespace

void Charset::loadCharsets()
{
    for (Charset *c : s_knownCharsets)
        registry().put(c->identifier, c);
}

int32_t Charset::registeredCount()
{
    MutexLock hold(criticalSection());
    return static_cast<int32_t>(registry().count());
}

Charset *Charset::createCharset(uint32_t id)
{
    MutexLock hold(criticalSection());
    if (registry().count() == 0)
        loadCharsets();
    if (Charset *known = registry().get(id))
        return known;
    const char *prefix;
    switch (id & 0xFFFFFF00u) {
    case 0x00060300u:
        prefix = "WPF5CS";
        break;
    case 0x00070300u:
        prefix = "WPF6CS";
        break;
    case 0x00090100u:
        prefix = "LOTUSMBCS";
        break;
    default:
        return nullptr;
    }
    String text(prefix);
    text.appendInteger(static_cast<int>(id & 0xFFu));
    // Lives until the process ends: callers keep the pointer without a lock.
    Charset *made = new Charset(text.value(), id);
    try {
        registry().put(id, made);
    } catch (...) {
        delete made;
        throw;
    }
    return made;
}
