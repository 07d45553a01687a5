/*
 * Reads and stores secrets with libsecret's blocking calls, so a caller waits until the service
 * answers or the shared cancellable is cancelled. read() tells three outcomes apart: a secret, no
 * such item, and a failure. write() goes through read() first and stores only when it found
 * nothing. Apart from these calls, a bus watcher can report that the service has appeared, after
 * dropping the old connection.
 */
#include "Platform/Linux/LibsecretStore.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <libsecret/secret.h>
#include <memory>

namespace kuvo {
namespace {

const SecretSchema* schema() {
    // Static, so the same schema serves every call. The entry with a null name ends the attribute
    // list, and the two names must match those passed in read() and write().
    static const SecretSchema value = {"com.kelvorand.kuvo.control.Secret",
                                       SECRET_SCHEMA_DONT_MATCH_NAME,
                                       {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
    return &value;
}

struct ObjectUnref {
    void operator()(GCancellable* object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;
// A call holds its own reference, so the cancellable outlives a store destroyed while a call still runs.
using CancellablePtr = std::unique_ptr<GCancellable, ObjectUnref>;

// Cancellation gets the store's own code, so callers can tell it from a real failure; other errors
// keep the code libsecret gave, without its domain.
SecretFailure failure(const GError* error) {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return {SecretStore::cancelled, QString::fromUtf8(error->message)};
    return {error->code, QString::fromUtf8(error->message)};
}

} // namespace

LibsecretStore::LibsecretStore() : cancellable_(g_cancellable_new()) {}

LibsecretStore::~LibsecretStore() {
    // Cancel before unref: a call still running holds its own reference and sees the cancellation
    // through it.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
}

// Nothing here resets the cancellable, so calls begun afterwards also end as cancelled.
void LibsecretStore::cancelAll() {
    g_cancellable_cancel(cancellable_);
}

void LibsecretStore::setOnAppeared(std::function<void()> appeared) {
    // Drops the earlier watcher and its callback first, so at most one is registered; an empty
    // function just ends the watching.
    watcher_.reset();
    if (!appeared) return;
    watcher_ = std::make_unique<QDBusServiceWatcher>(QStringLiteral("org.freedesktop.secrets"),
                                                     QDBusConnection::sessionBus(),
                                                     QDBusServiceWatcher::WatchForRegistration);
    // The watcher is also the connection's context, so replacing or destroying it ends the
    // callback.
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceRegistered, watcher_.get(),
                     [appeared = std::move(appeared)] {
                         // The next call connects afresh rather than through a service object made while
                         // there was none.
                         secret_service_disconnect();
                         if (appeared) appeared();
                     });
}

std::variant<std::optional<QByteArray>, SecretFailure> LibsecretStore::read(const SecretItem& item) {
    GError* raw = nullptr;
    // Named locals, because the lookup takes bare pointers into these buffers, which must live
    // until it returns.
    const QByteArray service = item.service.toUtf8();
    const QByteArray account = item.account.toUtf8();
    const CancellablePtr cancellable(G_CANCELLABLE(g_object_ref(cancellable_)));
    ValuePtr value(secret_password_lookup_binary_sync(schema(), cancellable.get(), &raw, "service",
                                                      service.constData(), "account", account.constData(),
                                                      nullptr));
    // Takes ownership right after the call, so the error is freed on each return path.
    ErrorPtr error(raw);
    if (error) return failure(error.get());
    // A null value without an error means that no item matches, which is an answer and not a
    // failure.
    if (!value) return std::optional<QByteArray>();
    // The length comes from the value itself, so a secret with zero bytes inside is copied whole.
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return std::optional<QByteArray>(QByteArray(bytes, static_cast<qsizetype>(length)));
}

std::optional<SecretFailure> LibsecretStore::write(const SecretItem& item, const QByteArray& secret) {
    // Storing replaces an item with the same attributes, so look first: an existing item is never touched.
    auto existing = read(item);
    // A failed lookup leaves it unknown whether an item exists, so nothing is stored then.
    if (auto* failed = std::get_if<SecretFailure>(&existing)) return *failed;
    if (std::get<std::optional<QByteArray>>(existing))
        return SecretFailure{duplicateItem, QStringLiteral("o item já existe")};

    const QByteArray service = item.service.toUtf8();
    const QByteArray account = item.account.toUtf8();
    const QByteArray label = item.label.toUtf8();
    // Stored with an explicit length and a binary content type, to match the binary lookup in
    // read().
    ValuePtr value(secret_value_new(secret.constData(), secret.size(), "application/octet-stream"));
    GError* raw = nullptr;
    const CancellablePtr cancellable(G_CANCELLABLE(g_object_ref(cancellable_)));
    const gboolean stored = secret_password_store_binary_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.constData(), value.get(), cancellable.get(), &raw,
        "service", service.constData(), "account", account.constData(), nullptr);
    ErrorPtr error(raw);
    if (error) return failure(error.get());
    // Covers a refusal that came with no error set, so the caller never takes it for success.
    if (!stored) return SecretFailure{-1, QStringLiteral("falha sem detalhe")};
    return std::nullopt;
}

} // namespace kuvo
