/*
 * Mounts a network URL through GIO without blocking and reports the outcome once through a
 * callback. mount() files a Request in m_requests, connects the operation's two question signals
 * to the caller's prompts and starts the call; GioMountSignals::mounted ends it. The map and a
 * heap-held pointer given to GIO share the Request, so it survives the owner while the call is
 * out. Cancelling or destroying the owner clears `done` first, which silences the report.
 */
#include "platform/mounts/NetworkMounts.h"

#include "support/Paths.h"

// GLib names a struct member "signals", which Qt defines as a macro. This file
// is kept out of unity batches, so GLib's macros reach no other file.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

// State of one mount, from mount() until `mounted` has run. `owner` turns null when the
// GioNetworkMounts goes first; the three GLib pointers each own one reference, dropped here.
struct GioNetworkMounts::Request {
    GioNetworkMounts* owner = nullptr;
    quint64 number = 0;
    GFile* file = nullptr;
    GMountOperation* operation = nullptr;
    GCancellable* cancellable = nullptr;
    Prompts prompts;
    Done done;
    bool isOver = false;

    ~Request()
    {
        // The handlers carry this object as a raw pointer and others may still hold the operation,
        // so they are disconnected before the memory goes.
        if (operation) {
            g_signal_handlers_disconnect_by_data(operation, this);
            g_object_unref(operation);
        }
        if (cancellable)
            g_object_unref(cancellable);
        if (file)
            g_object_unref(file);
    }
};

namespace {

QString gioText(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The local folder of the mount that holds `file` (its FUSE path), else the
// file's own local path; none without either.
std::optional<QString> localFolder(GFile* file)
{
    char* path = nullptr;
    if (GMount* mount = g_file_find_enclosing_mount(file, nullptr, nullptr)) {
        GFile* root = g_mount_get_root(mount);
        // Null when the mount's root has no local path, which leads to the fallback below.
        path = g_file_get_path(root);
        g_object_unref(root);
        g_object_unref(mount);
    }
    if (!path)
        path = g_file_get_path(file);
    if (!path)
        return std::nullopt;
    QString folder = Paths::normalized(Paths::decoded(path));
    g_free(path);
    return folder;
}

} // namespace

// The mount operation's signals, with the request as their data.
struct GioMountSignals {
    using Request = std::shared_ptr<GioNetworkMounts::Request>;

    // The operation's own handler of a question runs after ours and answers
    // "unhandled" once the main loop idles, which ends the mount while the
    // user still reads our dialog: the answer is ours alone.
    static void answerLater(GMountOperation* operation, const char* signal)
    {
        g_signal_stop_emission_by_name(operation, signal);
    }

    // Turns GIO's question into a PasswordRequest and returns at once; the operation stays open
    // until the prompt's callback replies to it.
    static void askPassword(GMountOperation* operation, char* message, char* defaultUser, char* defaultDomain,
                            GAskPasswordFlags flags, gpointer data)
    {
        auto* request = static_cast<GioNetworkMounts::Request*>(data);
        answerLater(operation, "ask-password");
        // With the default handler stopped nobody else would reply, so a missing prompt has to
        // abort or the mount would wait on.
        if (!request->prompts.askPassword) {
            g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
            return;
        }
        // The flags are single bits: 11 (1 + 2 + 8) sets needsPassword, needsUser and canRemember
        // and leaves the other two false.
        NetworkMounts::PasswordRequest asked{
            .message = gioText(message),
            .defaultUser = gioText(defaultUser),
            .defaultDomain = gioText(defaultDomain),
            .needsUser = (flags & G_ASK_PASSWORD_NEED_USERNAME) != 0,
            .needsDomain = (flags & G_ASK_PASSWORD_NEED_DOMAIN) != 0,
            .needsPassword = (flags & G_ASK_PASSWORD_NEED_PASSWORD) != 0,
            .anonymousAllowed = (flags & G_ASK_PASSWORD_ANONYMOUS_SUPPORTED) != 0,
            .canRemember = (flags & G_ASK_PASSWORD_SAVING_SUPPORTED) != 0,
        };
        // The dialog may outlast the mount. A weak pointer lets its late answer find nothing
        // instead of a freed request.
        const std::weak_ptr<GioNetworkMounts::Request> weak = live(request);
        request->prompts.askPassword(asked, [weak](std::optional<NetworkMounts::PasswordReply> reply) {
            const Request request = weak.lock();
            if (!request || request->isOver)
                return;
            // No reply means the user gave up the dialog, unlike an empty user or password, which
            // is passed on.
            if (!reply) {
                g_mount_operation_reply(request->operation, G_MOUNT_OPERATION_ABORTED);
                return;
            }
            GMountOperation* operation = request->operation;
            // Everything is set before the reply at the end, since the reply is what lets the
            // mount go on and read these values.
            g_mount_operation_set_anonymous(operation, reply->anonymous);
            if (!reply->anonymous) {
                g_mount_operation_set_username(operation, reply->user.toUtf8().constData());
                g_mount_operation_set_domain(operation, reply->domain.toUtf8().constData());
                g_mount_operation_set_password(operation, reply->password.toUtf8().constData());
            }
            g_mount_operation_set_password_save(operation,
                                                reply->remember ? G_PASSWORD_SAVE_PERMANENTLY : G_PASSWORD_SAVE_NEVER);
            g_mount_operation_reply(operation, G_MOUNT_OPERATION_HANDLED);
        });
    }

    static void askQuestion(GMountOperation* operation, char* message, char** choices, gpointer data)
    {
        auto* request = static_cast<GioNetworkMounts::Request*>(data);
        answerLater(operation, "ask-question");
        QStringList texts;
        // `choices` ends with a null entry; a null array gives an empty list, which is aborted
        // below.
        for (char** choice = choices; choice && *choice; ++choice)
            texts.append(gioText(*choice));
        if (!request->prompts.askQuestion || texts.isEmpty()) {
            g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
            return;
        }
        const std::weak_ptr<GioNetworkMounts::Request> weak = live(request);
        const qsizetype count = texts.size();
        request->prompts.askQuestion(gioText(message), texts, [weak, count](std::optional<int> choice) {
            const Request request = weak.lock();
            if (!request || request->isOver)
                return;
            // The index goes back to GIO as it is, so it must name a shown choice: of two choices
            // 0 and 1 pass, while -1 and 2 abort.
            if (!choice || *choice < 0 || *choice >= count) {
                g_mount_operation_reply(request->operation, G_MOUNT_OPERATION_ABORTED);
                return;
            }
            g_mount_operation_set_choice(request->operation, *choice);
            g_mount_operation_reply(request->operation, G_MOUNT_OPERATION_HANDLED);
        });
    }

    // GIO calls this once for each started mount, cancelled ones included. `held` takes over the
    // pointer allocated in mount() and keeps the request alive after its map entry is erased.
    static void mounted(GObject* source, GAsyncResult* result, gpointer data)
    {
        const std::unique_ptr<Request> held(static_cast<Request*>(data));
        const Request& request = *held;
        GError* error = nullptr;
        NetworkMounts::Report report;
        // Success leaves report.status at its default; only the error branches change it.
        if (!g_file_mount_enclosing_volume_finish(G_FILE(source), result, &error)) {
            if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_ALREADY_MOUNTED))
                report.status = NetworkMounts::alreadyMounted;
            else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
                report.status = NetworkMounts::cancelled;
            else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_FAILED_HANDLED))
                report.status = NetworkMounts::dismissed;
            else {
                // Only this outcome carries GIO's message; the others are told by status alone.
                report.status = NetworkMounts::failed;
                report.message = gioText(error->message);
            }
            g_error_free(error);
        }
        if (report.status == NetworkMounts::mounted || report.status == NetworkMounts::alreadyMounted)
            report.mountPoint = localFolder(request->file);
        // Set before `done` runs: the request still exists then, so a prompt answered from inside
        // that callback could lock it and reply to a finished operation.
        request->isOver = true;
        NetworkMounts::Done done = std::exchange(request->done, nullptr);
        // The entry goes before `done` is called and nothing afterwards touches the owner, so the
        // callback may start another mount or delete the owner.
        if (request->owner)
            request->owner->m_requests.erase(request->number);
        if (done)
            done(report);
    }

    // The shared request of a live raw pointer (the owner's list holds it).
    static Request live(GioNetworkMounts::Request* request)
    {
        // Without an owner or an entry the result is empty, and a weak pointer made from it never
        // locks, so the prompt's answer is dropped.
        if (request->owner) {
            const auto found = request->owner->m_requests.find(request->number);
            if (found != request->owner->m_requests.end())
                return found->second;
        }
        return {};
    }
};

GioNetworkMounts::~GioNetworkMounts()
{
    // Detaching comes before cancelling: `mounted` still runs for each request later and would
    // otherwise erase from a destroyed map.
    for (auto& [number, request] : m_requests) {
        request->owner = nullptr;
        request->done = nullptr;
        g_cancellable_cancel(request->cancellable);
    }
}

quint64 GioNetworkMounts::mount(const QUrl& url, Prompts prompts, Done done)
{
    auto request = std::make_shared<Request>();
    request->owner = this;
    request->number = ++m_next;
    // Creating the GFile does no I/O and cannot fail; a URL that GIO cannot handle shows up as an
    // error in `mounted`.
    request->file = g_file_new_for_uri(url.toEncoded().constData());
    request->operation = g_mount_operation_new();
    request->cancellable = g_cancellable_new();
    request->prompts = std::move(prompts);
    request->done = std::move(done);
    g_signal_connect(request->operation, "ask-password", G_CALLBACK(GioMountSignals::askPassword), request.get());
    g_signal_connect(request->operation, "ask-question", G_CALLBACK(GioMountSignals::askQuestion), request.get());
    // Filed before the call starts, because live() looks the request up here when a question
    // arrives.
    m_requests[request->number] = request;
    // The heap-allocated shared_ptr is GIO's share of the request; `mounted` deletes it.
    g_file_mount_enclosing_volume(request->file, G_MOUNT_MOUNT_NONE, request->operation, request->cancellable,
                                  GioMountSignals::mounted, new std::shared_ptr<Request>(request));
    return request->number;
}

// An unknown or finished number does nothing. Otherwise the caller hears no more, while the entry
// stays until `mounted` removes it.
void GioNetworkMounts::cancel(quint64 number)
{
    const auto found = m_requests.find(number);
    if (found == m_requests.end())
        return;
    const std::shared_ptr<Request> request = found->second;
    request->done = nullptr;
    g_cancellable_cancel(request->cancellable);
}

namespace {

NetworkMounts*& installedMounts()
{
    static NetworkMounts* installed = nullptr;
    return installed;
}

} // namespace

NetworkMounts& NetworkMounts::shared()
{
    if (NetworkMounts* installed = installedMounts())
        return *installed;
    static GioNetworkMounts* const gio = new GioNetworkMounts; // kept for the life of the process
    return *gio;
}

// The pointer is not owned and must outlive its use through shared(); null brings the GIO
// implementation back.
void NetworkMounts::setShared(NetworkMounts* mounts)
{
    installedMounts() = mounts;
}
