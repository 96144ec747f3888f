#include "Platform/Database/Database.h"

#include "Platform/Foundation/Files.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Paths.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace plat::db {

namespace {

// Table and column names come from the program's own schemas; anything else is
// refused before it reaches SQL.
bool isPlainIdentifier(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_';
    });
}

// "query TEXT NOT NULL, lastUsedDate REAL NOT NULL, …"
std::string columnDefinitions(const Schema& schema)
{
    std::string columns;
    for (auto& field : schema.fields) {
        columns += (columns.empty() ? "" : ", ") + field.name + (field.type == FieldType::Date ? " REAL" : " TEXT");
        if (field.required)
            columns += " NOT NULL";
    }
    return columns;
}

// SQLite's names are the same whatever their case.
bool containsName(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& candidate) { return sqlite3_stricmp(candidate.c_str(), name.c_str()) == 0; });
}

bool isDamage(int code)
{
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Keeps a damaged store (and its write-ahead log) beside the new one.
bool moveDamagedStoreAside(const std::string& path, const std::string& reason)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path aside = unusedAsidePath(path, ".corrupt");
    fs::rename(path, aside, error);
    if (error) {
        Log::error("Record store: ", path, " is damaged (", reason, ") and cannot be moved aside (", error.message(), ")");
        return false;
    }
    fs::rename(path + "-wal", fs::path(aside) += "-wal", error);
    fs::remove(path + "-shm", error);
    Log::error("Record store: ", path, " is damaged (", reason, "); kept as ", aside.string(),
               "; a new, empty store is made in its place");
    return true;
}

// Where a copy of the store is written before it takes its own name.
std::string partialCopyPath(const std::string& path)
{
    return path + ".partial-copy";
}

// A copy and the journal SQLite keeps beside it while writing it.
void removeCopy(const std::string& copy)
{
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
    std::filesystem::remove(copy + "-journal", ignored);
}

// Flushes a whole file to the disk, so that the name it is renamed to never
// holds less than all of it; or a folder's entries, so that a rename in it lasts.
bool flushToDisk(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return flushed;
}

} // namespace

// A prepared statement, finalized when it goes away.
class Statement {
public:
    Statement(sqlite3* handle, const std::string& sql)
    {
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isPrepared() const { return statement_ != nullptr; }

    void bind(int index, const Value& value)
    {
        if (auto* text = value.asString())
            sqlite3_bind_text(statement_, index, text->c_str(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        else if (auto* date = value.asDate())
            sqlite3_bind_double(statement_, index, date->seconds);
        else
            sqlite3_bind_null(statement_, index);
    }
    void bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(statement_); }
    // Ready to run again, with no values bound.
    void reset()
    {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

    Value column(int index, FieldType type) const
    {
        if (isNull(index))
            return Value();
        if (type == FieldType::Date)
            return Value(Value::Date{sqlite3_column_double(statement_, index)});
        return Value(text(index));
    }
    std::string text(int index) const
    {
        auto* characters = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
        return characters ? std::string(characters, static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)))
                          : std::string();
    }
    std::int64_t integer(int index) const { return sqlite3_column_int64(statement_, index); }
    bool isNull(int index) const { return sqlite3_column_type(statement_, index) == SQLITE_NULL; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

const Field* Schema::field(const std::string& name) const
{
    for (auto& candidate : fields) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

Configuration Configuration::defaultConfiguration()
{
    Configuration configuration;
    configuration.path = (std::filesystem::path(dataDirectory()) / "default.realm").string();
    return configuration;
}

// MARK: Object

Object::Object(std::string className) : className_(std::move(className)) {}

Value Object::get(const std::string& field) const
{
    auto found = values_.find(field);
    return found == values_.end() ? Value() : found->second;
}

void Object::set(const std::string& field, Value value)
{
    if (!isManaged()) {
        values_[field] = std::move(value);
        return;
    }
    auto database = database_.lock();
    if (!database || invalidated_) {
        Log::error("Record of ", className_, " is no longer stored; '", field, "' not set");
        return;
    }
    if (database->writeField(*this, field, value))
        values_[field] = std::move(value);
}

// MARK: Results

Results Results::sortedBy(const std::string& field, bool ascending) const
{
    Results sorted = *this;
    sorted.sortField_ = field;
    sorted.ascending_ = ascending;
    return sorted;
}

std::shared_ptr<Object> Results::first() const
{
    if (!database_)
        return nullptr;
    auto found = database_->select(*this, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<Object>> Results::all() const
{
    return database_ ? database_->select(*this, false) : std::vector<std::shared_ptr<Object>>{};
}

std::size_t Results::count() const
{
    return all().size();
}

// MARK: Database

std::shared_ptr<Database> Database::open(const Configuration& configuration, std::string* error)
{
    auto fail = [&](const std::string& reason) -> std::shared_ptr<Database> {
        if (error)
            *error = reason;
        return nullptr;
    };
    for (auto& schema : configuration.schemas) {
        if (!isPlainIdentifier(schema.className))
            return fail("invalid record class name");
        for (auto& field : schema.fields) {
            if (!isPlainIdentifier(field.name))
                return fail("invalid field name in " + schema.className);
        }
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(configuration.path).parent_path(), ignored);
    std::string reason;
    bool damaged = false;
    std::shared_ptr<Database> database = openChecked(configuration, reason, damaged);
    if (!database && damaged && moveDamagedStoreAside(configuration.path, reason))
        database = openChecked(configuration, reason, damaged);
    if (!database)
        return fail(reason);

    if (configuration.shouldCompactOnLaunch) {
        auto pragma = [&](const char* name) -> std::uint64_t {
            Statement* statement = database->prepare(std::string("PRAGMA ") + name);
            std::uint64_t value = 0;
            if (statement && statement->step() == SQLITE_ROW)
                value = static_cast<std::uint64_t>(statement->integer(0));
            if (statement)
                statement->reset(); // a statement left on a row keeps the store's snapshot
            return value;
        };
        std::uint64_t pageSize = pragma("page_size");
        std::uint64_t pages = pragma("page_count");
        std::uint64_t freePages = pragma("freelist_count");
        std::uint64_t total = pages * pageSize;
        std::uint64_t used = (pages - std::min(pages, freePages)) * pageSize;
        if (configuration.shouldCompactOnLaunch(total, used) && !database->execute("VACUUM", &reason))
            Log::warning("Compacting ", configuration.path, " failed: ", reason);
    }
    return database;
}

// Opens the file, checks its pages and makes the tables. `damaged` tells a store
// whose file is not a database or fails the check from one that cannot be opened.
std::shared_ptr<Database> Database::openChecked(const Configuration& configuration, std::string& reason, bool& damaged)
{
    damaged = false;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(configuration.path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        reason = handle ? sqlite3_errmsg(handle) : "out of memory";
        damaged = handle && isDamage(sqlite3_errcode(handle));
        sqlite3_close(handle);
        return nullptr;
    }
    std::shared_ptr<Database> database(new Database(handle, configuration));
    sqlite3_busy_handler(handle, &Database::waitWhileLocked, database.get());
    auto failed = [&] {
        damaged = isDamage(sqlite3_errcode(database->handle_));
        return nullptr;
    };
    if (!database->execute("PRAGMA journal_mode=WAL", &reason) || !database->execute("PRAGMA synchronous=NORMAL", &reason))
        return failed();

    // A damaged page would otherwise surface later as records that silently read as absent.
    Statement* check = database->prepare("PRAGMA quick_check");
    const int step = check ? check->step() : SQLITE_ERROR;
    const std::string verdict = step == SQLITE_ROW ? check->text(0) : "";
    if (check)
        check->reset();
    if (step != SQLITE_ROW) {
        reason = sqlite3_errmsg(handle);
        return failed();
    }
    if (verdict != "ok") {
        reason = verdict;
        damaged = true;
        return nullptr;
    }

    for (auto& schema : configuration.schemas) {
        if (!database->execute("CREATE TABLE IF NOT EXISTS " + schema.className + " (" + columnDefinitions(schema) + ")",
                               &reason) ||
            !database->fitTable(schema, reason))
            return failed();
        for (auto& field : schema.fields) {
            if (field.indexed &&
                !database->execute("CREATE INDEX IF NOT EXISTS " + schema.className + "_" + field.name + " ON " +
                                       schema.className + " (" + field.name + ")",
                                   &reason))
                return failed();
        }
    }
    return database;
}

// The busy handler: waits in even pauses until the lock is free or `busyTimeout`
// has passed.
int Database::waitWhileLocked(void* database, int attempts)
{
    const Configuration& configuration = static_cast<Database*>(database)->configuration_;
    if (configuration.whileLocked)
        configuration.whileLocked();
    if (attempts * Configuration::kBusyPauseMs >= configuration.busyTimeout * 1000)
        return 0;
    sqlite3_sleep(Configuration::kBusyPauseMs);
    return 1;
}

// The table's shape, or nothing when it cannot be read.
std::optional<Database::TableShape> Database::readShape(const std::string& table)
{
    Statement* statement = prepare("PRAGMA table_info(" + table + ")");
    if (!statement)
        return std::nullopt;
    TableShape shape;
    int step = SQLITE_ROW;
    while ((step = statement->step()) == SQLITE_ROW) {
        if (statement->isNull(1))
            continue;
        shape.columns.push_back(statement->text(1));
        if (statement->integer(3) != 0 && statement->isNull(4))
            shape.requiredColumns.push_back(statement->text(1));
    }
    statement->reset();
    if (step != SQLITE_DONE)
        return std::nullopt;
    return shape;
}

// A table another version of the program made may lack a column, which would
// refuse every write, or have a required one of its own, which would refuse every
// new record: either way the remembered records would silently stop being used.
bool Database::fits(const Schema& schema, const TableShape& shape) const
{
    std::vector<std::string> fields;
    for (auto& field : schema.fields)
        fields.push_back(field.name);
    auto lacking = [](const std::vector<std::string>& names, const std::vector<std::string>& in) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return !containsName(in, name); });
    };
    return !lacking(fields, shape.columns) && !lacking(shape.requiredColumns, fields);
}

// This first look takes no lock, so that a store of the right shape is opened
// without waiting for another process's writes.
bool Database::fitTable(const Schema& schema, std::string& reason)
{
    const std::optional<TableShape> shape = readShape(schema.className);
    if (!shape || fits(schema, *shape))
        return true; // a shape not known is not judged
    return rebuildTable(schema, reason);
}

// Makes the table anew to the schema in one transaction. Another process may
// have rebuilt the table since the first look: only the shape read under the
// write lock counts, and a table that fits by then is left alone.
bool Database::rebuildTable(const Schema& schema, std::string& reason)
{
    Rebuild rebuild;
    std::string error;
    if (!transaction([&] { rebuild = rebuildUnderLock(schema); }, &error)) {
        if (!rebuild.copy.empty())
            removeCopy(rebuild.copy); // the store is still as it was
        reason = "the table " + schema.className + " is of another shape and cannot be " +
                 (rebuild.copyFailure.empty() ? "rebuilt: " + error
                                              : "copied before it is rebuilt: " + rebuild.copyFailure);
        return false;
    }
    if (rebuild.done)
        Log::warning("Record store: the table ", schema.className, " in ", path_,
                     " was of another shape; rebuilt to this version's, keeping ", rebuild.kept,
                     " record(s) and dropping ", rebuild.before - rebuild.kept, "; the store as it was is kept as ",
                     rebuild.copy);
    return true;
}

// Inside the write transaction: a table that still does not fit is made anew,
// once the store as it was is copied. A failure fails the transaction.
Database::Rebuild Database::rebuildUnderLock(const Schema& schema)
{
    Rebuild rebuild;
    const std::optional<TableShape> shape = readShape(schema.className);
    if (!shape) {
        failWrite("its columns cannot be read");
        return rebuild;
    }
    if (fits(schema, *shape))
        return rebuild;
    // The rebuild keeps only what this version knows: the table as it was
    // (another version's columns, records without a required field) stays in a
    // copy beside the store, and without one nothing is rebuilt.
    const std::optional<std::string> copy = copyStore(rebuild.copyFailure);
    if (!copy) {
        failWrite("the store cannot be copied: " + rebuild.copyFailure);
        return rebuild;
    }
    rebuild.copy = *copy;
    const std::string rebuilt = schema.className + "_rebuilt";
    std::string failure;
    rebuild.before = countRecords(schema.className, failure);
    const bool made = rebuild.before >= 0 && execute("DROP TABLE IF EXISTS " + rebuilt, &failure) &&
                      execute("CREATE TABLE " + rebuilt + " (" + columnDefinitions(schema) + ")", &failure);
    const std::optional<int> kept = made ? copyRecords(schema, *shape, rebuilt, failure) : std::nullopt;
    if (!kept || !execute("DROP TABLE " + schema.className, &failure) ||
        !execute("ALTER TABLE " + rebuilt + " RENAME TO " + schema.className, &failure)) {
        failWrite(failure);
        return rebuild;
    }
    rebuild.kept = *kept;
    rebuild.done = true;
    return rebuild;
}

// Copies into `table` every record that has the schema's required fields (filled
// where a field has a fill), with the values of the columns the schema knows;
// answers how many, or nothing (why in `failure`).
std::optional<int> Database::copyRecords(const Schema& schema, const TableShape& shape, const std::string& table,
                                         std::string& failure)
{
    std::string names, values;
    std::vector<Value> fills;
    for (auto& field : schema.fields) {
        names += (names.empty() ? "" : ", ") + field.name;
        std::string value = containsName(shape.columns, field.name) ? field.name : "NULL";
        if (!field.fill.isNull()) {
            fills.push_back(field.fill);
            value = "COALESCE(" + value + ", ?" + std::to_string(fills.size()) + ")";
        }
        values += (values.empty() ? "" : ", ") + value;
    }
    Statement insert(handle_,
                     "INSERT OR IGNORE INTO " + table + " (" + names + ") SELECT " + values + " FROM " + schema.className);
    for (std::size_t i = 0; insert.isPrepared() && i < fills.size(); ++i)
        insert.bind(static_cast<int>(i + 1), fills[i]);
    if (!insert.isPrepared() || insert.step() != SQLITE_DONE) {
        failure = sqlite3_errmsg(handle_);
        return std::nullopt;
    }
    return sqlite3_changes(handle_);
}

// The number of records in the table, or -1 when it cannot be read.
int Database::countRecords(const std::string& table, std::string& error)
{
    Statement statement(handle_, "SELECT COUNT(*) FROM " + table);
    const bool counted = statement.isPrepared() && statement.step() == SQLITE_ROW;
    if (!counted)
        error = sqlite3_errmsg(handle_);
    return counted ? static_cast<int>(statement.integer(0)) : -1;
}

// Writes a copy of the store as it is committed beside it, and answers its path.
// Called inside a write transaction that has changed nothing yet, so the copy,
// read through a connection of its own, is the store this one then changes, and
// no other process copies at the same time. The copy takes its name only once it
// is whole and on the disk, and the name is on the disk before the rebuild
// changes the store; a copy that fails, or that a killed run left, is removed.
std::optional<std::string> Database::copyStore(std::string& error)
{
    const std::string partial = partialCopyPath(path_);
    removeCopy(partial);
    sqlite3* reader = nullptr;
    bool copied = sqlite3_open_v2(path_.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (copied) {
        sqlite3_busy_timeout(reader, static_cast<int>(configuration_.busyTimeout * 1000));
        Statement vacuum(reader, "VACUUM INTO ?1");
        vacuum.bind(1, Value(partial));
        copied = vacuum.isPrepared() && vacuum.step() == SQLITE_DONE;
    }
    if (!copied)
        error = reader ? sqlite3_errmsg(reader) : "out of memory";
    sqlite3_close(reader);
    if (copied && !flushToDisk(partial)) {
        copied = false;
        error = std::string("cannot be flushed to the disk (") + std::strerror(errno) + ")";
    }
    std::string copy;
    if (copied) {
        copy = unusedAsidePath(path_, ".before-rebuild").string();
        std::error_code renamed;
        std::filesystem::rename(partial, copy, renamed);
        if (renamed) {
            copied = false;
            error = "cannot be named " + copy + " (" + renamed.message() + ")";
        } else if (const std::filesystem::path folder = std::filesystem::path(copy).parent_path();
                   !flushToDisk(folder.empty() ? "." : folder.string())) {
            copied = false;
            error = std::string("its name cannot be flushed to the disk (") + std::strerror(errno) + ")";
            removeCopy(copy);
        }
    }
    if (!copied) {
        removeCopy(partial);
        return std::nullopt;
    }
    return copy;
}

Database::Database(sqlite3* handle, Configuration configuration)
    : handle_(handle), configuration_(std::move(configuration)), path_(configuration_.path)
{
}

Database::~Database()
{
    statements_.clear(); // finalized before the connection closes
    sqlite3_close(handle_);
}

bool Database::execute(const std::string& sql, std::string* error)
{
    char* message = nullptr;
    if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = message ? message : sqlite3_errmsg(handle_);
    sqlite3_free(message);
    return false;
}

Statement* Database::prepare(const std::string& sql)
{
    auto found = statements_.find(sql);
    if (found != statements_.end()) {
        found->second->reset();
        return found->second.get();
    }
    auto statement = std::make_unique<Statement>(handle_, sql);
    if (!statement->isPrepared()) {
        Log::error("Record store: cannot prepare a statement: ", sqlite3_errmsg(handle_));
        return nullptr;
    }
    return statements_.emplace(sql, std::move(statement)).first->second.get();
}

const Schema* Database::schema(const std::string& className) const
{
    for (auto& candidate : configuration_.schemas) {
        if (candidate.className == className)
            return &candidate;
    }
    return nullptr;
}

Results Database::objects(const std::string& className, const std::string& field, Comparison comparison, Value value)
{
    Results results;
    const Schema* recordClass = schema(className);
    if (!recordClass || !recordClass->field(field)) {
        Log::error("Record store: no field ", field, " in ", className);
        return results;
    }
    results.database_ = shared_from_this();
    results.className_ = className;
    results.field_ = field;
    results.comparison_ = comparison;
    results.value_ = std::move(value);
    return results;
}

std::string Database::whereClause(const Results& results) const
{
    if (results.value_.isNull())
        return results.comparison_ == Comparison::Equal ? results.field_ + " IS NULL" : "0";
    return results.field_ + (results.comparison_ == Comparison::Equal ? " = ?1" : " < ?1");
}

std::vector<std::shared_ptr<Object>> Database::select(const Results& results, bool onlyFirst)
{
    std::vector<std::shared_ptr<Object>> found;
    const Schema* recordClass = schema(results.className_);
    if (!recordClass)
        return found;
    std::string columns = "rowid";
    for (auto& field : recordClass->fields)
        columns += ", " + field.name;
    std::string sql = "SELECT " + columns + " FROM " + recordClass->className + " WHERE " + whereClause(results);
    if (!results.sortField_.empty() && recordClass->field(results.sortField_))
        sql += " ORDER BY " + results.sortField_ + (results.ascending_ ? " ASC" : " DESC") + ", rowid DESC";
    if (onlyFirst)
        sql += " LIMIT 1";
    Statement* statement = prepare(sql);
    if (!statement)
        return found;
    if (!results.value_.isNull())
        statement->bind(1, results.value_);
    int step = SQLITE_ROW;
    while ((step = statement->step()) == SQLITE_ROW) {
        std::map<std::string, Value> values;
        int index = 1;
        for (auto& field : recordClass->fields)
            values[field.name] = statement->column(index++, field.type);
        found.push_back(liveObject(*recordClass, statement->integer(0), std::move(values)));
    }
    if (step != SQLITE_DONE) {
        // Not "no records": the caller gets what was read before the failure.
        Log::error("Record store: reading ", recordClass->className, " from ", path_, " failed after ", found.size(),
                   " record(s): ", sqlite3_errmsg(handle_));
    }
    statement->reset();
    return found;
}

std::shared_ptr<Object> Database::liveObject(const Schema& schema, std::int64_t rowId, std::map<std::string, Value> values)
{
    auto key = std::make_pair(schema.className, rowId);
    if (auto existing = live_[key].lock()) {
        existing->values_ = std::move(values);
        return existing;
    }
    auto object = std::make_shared<Object>(schema.className);
    object->values_ = std::move(values);
    object->database_ = weak_from_this();
    object->rowId_ = rowId;
    live_[key] = object;
    return object;
}

bool Database::transaction(const std::function<void()>& changes, std::string* error)
{
    if (inWrite_) {
        // Nested: part of the enclosing transaction.
        changes();
        return !writeFailure_;
    }
    std::string reason;
    if (!execute("BEGIN IMMEDIATE", &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    inWrite_ = true;
    writeFailure_.reset();
    changes();
    inWrite_ = false;
    if (!writeFailure_ && execute("COMMIT", &reason)) {
        deletedInWrite_.clear();
        return true;
    }
    if (writeFailure_)
        reason = *writeFailure_;
    execute("ROLLBACK");
    writeFailure_.reset();
    refreshLiveObjects();
    if (error)
        *error = reason;
    Log::warning("Record store: write transaction failed: ", reason);
    return false;
}

void Database::failWrite(const std::string& reason)
{
    if (!writeFailure_)
        writeFailure_ = reason;
}

void Database::add(const std::shared_ptr<Object>& object)
{
    if (!object || object->isManaged())
        return;
    if (!inWrite_) {
        Log::error("Record store: add outside a write transaction");
        return;
    }
    const Schema* recordClass = schema(object->className());
    if (!recordClass) {
        failWrite("unknown record class " + object->className());
        return;
    }
    std::string columns, placeholders;
    for (auto& field : recordClass->fields) {
        columns += (columns.empty() ? "" : ", ") + field.name;
        placeholders += placeholders.empty() ? "?" : ", ?";
    }
    Statement* statement =
        prepare("INSERT INTO " + recordClass->className + " (" + columns + ") VALUES (" + placeholders + ")");
    if (!statement) {
        failWrite(sqlite3_errmsg(handle_));
        return;
    }
    int index = 1;
    for (auto& field : recordClass->fields)
        statement->bind(index++, object->get(field.name));
    const bool added = statement->step() == SQLITE_DONE;
    if (!added)
        failWrite(sqlite3_errmsg(handle_));
    statement->reset();
    if (!added)
        return;
    object->database_ = weak_from_this();
    object->rowId_ = sqlite3_last_insert_rowid(handle_);
    live_[std::make_pair(recordClass->className, object->rowId_)] = object;
}

bool Database::writeField(Object& object, const std::string& field, const Value& value)
{
    if (!inWrite_) {
        Log::error("Record store: '", field, "' changed outside a write transaction");
        return false;
    }
    const Schema* recordClass = schema(object.className());
    if (!recordClass || !recordClass->field(field)) {
        failWrite("no field " + field + " in " + object.className());
        return false;
    }
    Statement* statement = prepare("UPDATE " + recordClass->className + " SET " + field + " = ?1 WHERE rowid = ?2");
    if (!statement) {
        failWrite(sqlite3_errmsg(handle_));
        return false;
    }
    statement->bind(1, value);
    statement->bind(2, object.rowId_);
    const bool written = statement->step() == SQLITE_DONE;
    if (!written)
        failWrite(sqlite3_errmsg(handle_));
    statement->reset();
    return written;
}

void Database::deleteObjects(const Results& results)
{
    if (!inWrite_) {
        Log::error("Record store: delete outside a write transaction");
        return;
    }
    for (auto& object : select(results, false)) {
        object->invalidated_ = true;
        live_.erase(std::make_pair(object->className(), object->rowId_));
        deletedInWrite_.push_back(object);
    }
    Statement* statement = prepare("DELETE FROM " + results.className_ + " WHERE " + whereClause(results));
    if (!statement) {
        failWrite(sqlite3_errmsg(handle_));
        return;
    }
    if (!results.value_.isNull())
        statement->bind(1, results.value_);
    if (statement->step() != SQLITE_DONE)
        failWrite(sqlite3_errmsg(handle_));
    statement->reset();
}

// After a rollback, live records read again what the store holds; records added
// in the failed transaction are no longer stored.
void Database::refreshLiveObjects()
{
    for (auto& object : deletedInWrite_) {
        object->invalidated_ = false;
        live_[std::make_pair(object->className(), object->rowId_)] = object;
    }
    deletedInWrite_.clear();
    auto live = live_;
    for (auto& [key, weak] : live) {
        auto object = weak.lock();
        if (!object) {
            live_.erase(key);
            continue;
        }
        const Schema* recordClass = schema(key.first);
        std::string columns;
        for (auto& field : recordClass->fields)
            columns += (columns.empty() ? "" : ", ") + field.name;
        Statement* statement = prepare("SELECT " + columns + " FROM " + key.first + " WHERE rowid = ?1");
        if (!statement)
            continue;
        statement->bind(1, key.second);
        if (statement->step() == SQLITE_ROW) {
            int index = 0;
            for (auto& field : recordClass->fields)
                object->values_[field.name] = statement->column(index++, field.type);
        } else {
            // Added by the failed transaction: it goes back to being a new record.
            object->rowId_ = 0;
            object->database_.reset();
            live_.erase(key);
        }
        statement->reset();
    }
}

void Database::setQueryOnly(bool queryOnly)
{
    execute(queryOnly ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0");
}

} // namespace plat::db
