/*
 * Keeps a cached copy of one SQLite table's rows and moves a cursor over them, with a state of
 * Inactive, Browse, Edit or Insert. ReadRows loads every row with its rowid. Open, Refresh and
 * each successful Post or Delete call it again. Edits go into buffer_, with written_ marking the
 * fields touched. Post writes them inside a transaction, then reloads and finds the record by id.
 * The helpers above turn stored values into this program's types and back to text, and build
 * column types for CREATE and ALTER TABLE.
 */
#include "ferries/db_table.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "base/formatting.h"
#include "base/rounding.h"

namespace {

// Values as this program keeps them, whatever storage class the file used for them.
QVariant Normalized(const QVariant& v, TFieldType type) {
  // Both a null and an invalid value become an invalid QVariant, which the readers below treat as
  // empty.
  if (v.isNull() || !v.isValid()) return {};
  switch (type) {
    case TFieldType::Text: return v.toString();
    // Numbers and numeric strings convert directly. Other text goes through ParseFloat and is
    // rounded with Nearest; text that does not parse becomes empty.
    case TFieldType::Integer: {
      bool ok = false;
      const qlonglong i = v.toLongLong(&ok);
      if (ok) return int(i);
      const auto d = ParseFloat(v.toString().trimmed());
      return d ? QVariant(int(Nearest(*d))) : QVariant();
    }
    case TFieldType::Real: {
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (ok) return d;
      const auto p = ParseFloat(v.toString().trimmed());
      return p ? QVariant(*p) : QVariant();
    }
  }
  return {};
}

// Text form used by Locate and AsText; reals go through LocaleFloatText, so searching a real field
// must use that form.
QString TextOf(const QVariant& v, TFieldType type) {
  if (v.isNull() || !v.isValid()) return {};
  switch (type) {
    case TFieldType::Text: return v.toString();
    case TFieldType::Integer: return QString::number(v.toLongLong());
    case TFieldType::Real: return LocaleFloatText(v.toDouble());
  }
  return {};
}

// A text field of size 40 becomes VARCHAR(40); the other types carry no size.
QString SqlType(const TFieldDef& f) {
  switch (f.type) {
    case TFieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(f.size);
    case TFieldType::Integer: return QStringLiteral("INTEGER");
    case TFieldType::Real: return QStringLiteral("REAL");
  }
  return {};
}

}  // namespace

// Linear scan; the first field whose name matches ignoring case wins.
int TTableDef::IndexOf(const QString& field) const {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TDbTable::TDbTable(const QString& connection, TTableDef def, QObject* parent)
    : QObject(parent), connection_(connection), def_(std::move(def)) {}

// Embedded quotes are doubled, so a"b becomes "a""b".
QString TDbTable::Quoted(const QString& name) const {
  // Names come from the fixed table definitions only; quoting keeps "From" and "To" usable.
  return '"' + QString(name).replace('"', QLatin1String("\"\"")) + '"';
}

// Returns false so callers can write `return Fail(...)`; the message stays in error_ until a later
// success clears it.
bool TDbTable::Fail(const QString& message) {
  error_ = message;
  return false;
}

// The `false` argument looks up the connection without opening it; a closed connection reads as no
// table.
bool TDbTable::Exists() const {
  const QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return false;
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
  q.addBindValue(def_.name);
  return q.exec() && q.next() && q.value(0).toInt() > 0;
}

// Both creating and completing the table run in one transaction, so either every missing column is
// added or none is.
bool TDbTable::CreateOrComplete() {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return Fail(QStringLiteral("the database is not open"));
  if (!db.transaction()) return Fail(db.lastError().text());
  QString failure;
  {
    QSqlQuery q(db);
    if (!Exists()) {
      QStringList columns;
      for (const TFieldDef& f : def_.fields) columns << Quoted(f.name) + ' ' + SqlType(f);
      if (!q.exec("CREATE TABLE " + Quoted(def_.name) + " (" + columns.join(QStringLiteral(", ")) + ')'))
        failure = q.lastError().text();
    } else {
      // A table written by an earlier version may lack fields; they are added empty.
      QStringList present;
      q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
      q.addBindValue(def_.name);
      if (!q.exec()) failure = q.lastError().text();
      while (failure.isEmpty() && q.next()) present << q.value(0).toString();
      for (const TFieldDef& f : def_.fields) {
        if (!failure.isEmpty()) break;
        // Compared ignoring case, matching IndexOf, so a column differing only in case is not
        // added twice.
        if (present.contains(f.name, Qt::CaseInsensitive)) continue;
        QSqlQuery add(db);
        if (!add.exec("ALTER TABLE " + Quoted(def_.name) + " ADD COLUMN " + Quoted(f.name) + ' ' + SqlType(f)))
          failure = add.lastError().text();
      }
    }
  }
  if (!failure.isEmpty()) {
    db.rollback();
    return Fail(failure);
  }
  if (!db.commit()) {
    const QString text = db.lastError().text();
    db.rollback();
    return Fail(text);
  }
  return true;
}

// Column 0 is rowid and field i is column i + 1; each value passes through Normalized for its
// field type. `rows` is cleared only after exec succeeds, so a failed query leaves it untouched.
bool TDbTable::ReadRows(QVector<Row>& rows, std::optional<qint64> id) {
  const QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return Fail(QStringLiteral("the database is not open"));
  QStringList columns{QStringLiteral("rowid")};
  for (const TFieldDef& f : def_.fields) columns << Quoted(f.name);
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare("SELECT " + columns.join(QStringLiteral(", ")) + " FROM " + Quoted(def_.name) +
            (id ? QStringLiteral(" WHERE rowid = ?") : QString()) + " ORDER BY rowid");
  if (id) q.addBindValue(*id);
  if (!q.exec()) return Fail(q.lastError().text());
  rows.clear();
  while (q.next()) {
    Row row;
    row.id = q.value(0).toLongLong();
    row.values.resize(def_.fields.size());
    for (int i = 0; i < def_.fields.size(); ++i) row.values[i] = Normalized(q.value(i + 1), def_.fields[i].type);
    rows.push_back(std::move(row));
  }
  // An error raised while stepping shows only here; `rows` then holds the rows read before it.
  if (q.lastError().isValid()) return Fail(q.lastError().text());
  return true;
}

// StateChange is emitted only on an actual change.
void TDbTable::SetState(TState s) {
  if (state_ == s) return;
  state_ = s;
  Q_EMIT StateChange();
}

// No bounds check: callers pass -1 for no record or a valid index.
void TDbTable::MoveTo(int index) {
  current_ = index;
  Q_EMIT DataChange(QString());
}

// An already open table returns true without reading again; use Refresh for that.
bool TDbTable::Open() {
  if (Active()) return true;
  QVector<Row> rows;
  if (!ReadRows(rows)) return false;
  rows_ = std::move(rows);
  error_.clear();
  bof_ = true;
  eof_ = rows_.isEmpty();
  modified_ = false;
  SetState(TState::Browse);
  MoveTo(rows_.isEmpty() ? -1 : 0);
  return true;
}

void TDbTable::Close() {
  if (!Active()) return;
  rows_.clear();
  buffer_.clear();
  modified_ = false;
  bof_ = eof_ = true;
  SetState(TState::Inactive);
  MoveTo(-1);
}

bool TDbTable::SetReadOnly(bool readOnly) {
  if (Active()) return Fail(QStringLiteral("the table is open"));
  readOnly_ = readOnly;
  return true;
}

// The current row is kept by id, and by position when the id is gone.
bool TDbTable::Refresh() {
  if (state_ != TState::Browse) return Fail(QStringLiteral("the table is not in browse state"));
  const TBookmark mark = Bookmark();
  QVector<Row> rows;
  if (!ReadRows(rows)) return false;
  rows_ = std::move(rows);
  // Example: current_ was 7 and 5 rows remain, so index starts at 4; if the bookmarked id is
  // found, its position replaces that.
  int index = rows_.isEmpty() ? -1 : std::min(std::max(current_, 0), int(rows_.size()) - 1);
  if (mark)
    for (int i = 0; i < rows_.size(); ++i)
      if (rows_[i].id == *mark) index = i;
  bof_ = eof_ = rows_.isEmpty();
  MoveTo(index);
  return true;
}

// Pending changes are posted when a field was written and dropped otherwise; a failed post returns
// false before any move.
bool TDbTable::CheckBrowse() {
  if (state_ == TState::Edit || state_ == TState::Insert) {
    if (modified_) return Post();
    Cancel();
  }
  return Active() || Fail(QStringLiteral("the table is closed"));
}

bool TDbTable::First() {
  if (!CheckBrowse()) return false;
  bof_ = true;
  eof_ = rows_.isEmpty();
  MoveTo(rows_.isEmpty() ? -1 : 0);
  return true;
}

bool TDbTable::Last() {
  if (!CheckBrowse()) return false;
  eof_ = true;
  bof_ = rows_.isEmpty();
  MoveTo(int(rows_.size()) - 1);
  return true;
}

bool TDbTable::Next() {
  if (!CheckBrowse()) return false;
  // At the last row the cursor stays and only eof_ is set. Example: 3 rows, current_ 2, so eof_
  // becomes true, current_ stays 2 and no DataChange is emitted.
  if (current_ + 1 < rows_.size()) {
    bof_ = eof_ = false;
    MoveTo(current_ + 1);
  } else {
    eof_ = true;
    bof_ = rows_.isEmpty();
  }
  return true;
}

bool TDbTable::Prior() {
  if (!CheckBrowse()) return false;
  if (current_ > 0) {
    bof_ = eof_ = false;
    MoveTo(current_ - 1);
  } else {
    bof_ = true;
    eof_ = rows_.isEmpty();
  }
  return true;
}

// A missing match returns false without calling Fail, so LastError keeps its old text.
bool TDbTable::Locate(const QString& field, const QString& value) {
  if (!CheckBrowse()) return false;
  const int f = def_.IndexOf(field);
  if (f < 0) return Fail("no field " + field);
  for (int i = 0; i < rows_.size(); ++i) {
    if (TextOf(rows_[i].values[f], def_.fields[f].type).compare(value, Qt::CaseInsensitive) == 0) {
      bof_ = eof_ = false;
      MoveTo(i);
      return true;
    }
  }
  return false;
}

// current_ is kept and remembered in beforeInsert_, so Cancel can return to it. The buffer holds
// one empty value per field, and reads come from it while the state is Insert.
bool TDbTable::Append() {
  if (!Active()) return Fail(QStringLiteral("the table is closed"));
  if (readOnly_) return Fail(QStringLiteral("the table is read-only"));
  if (!CheckBrowse()) return false;
  beforeInsert_ = current_;
  buffer_ = QVector<QVariant>(def_.fields.size());
  written_ = QVector<bool>(def_.fields.size(), false);
  modified_ = false;
  SetState(TState::Insert);
  Q_EMIT DataChange(QString());
  return true;
}

// The record is re-read by rowid, and the cached row is replaced too. DataChange fires only when
// the stored values differ from the cache.
bool TDbTable::Edit() {
  if (state_ == TState::Edit || state_ == TState::Insert) return true;
  if (!Active()) return Fail(QStringLiteral("the table is closed"));
  if (readOnly_) return Fail(QStringLiteral("the table is read-only"));
  if (rows_.isEmpty()) return Append();
  QVector<Row> stored;
  if (!ReadRows(stored, rows_[current_].id)) return false;
  if (stored.isEmpty()) return Fail(QStringLiteral("the record no longer exists"));
  const bool changed = stored[0].values != rows_[current_].values;
  rows_[current_].values = stored[0].values;
  buffer_ = stored[0].values;
  written_ = QVector<bool>(def_.fields.size(), false);
  modified_ = false;
  SetState(TState::Edit);
  if (changed) Q_EMIT DataChange(QString());
  return true;
}

// An insert sends every field; an update sends only the fields marked in written_.
bool TDbTable::Post() {
  if (state_ != TState::Edit && state_ != TState::Insert) return Fail(QStringLiteral("no record is being edited"));
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return Fail(QStringLiteral("the database is not open"));
  if (!db.transaction()) return Fail(db.lastError().text());
  QString failure;
  qint64 id = 0;
  {
    QSqlQuery q(db);
    const bool inserting = state_ == TState::Insert;
    QStringList names, marks;
    QVector<QVariant> values;
    for (int i = 0; i < def_.fields.size(); ++i) {
      // QVector::value returns false past the end, so an empty written_ counts as nothing written.
      if (!inserting && !written_.value(i)) continue;
      names << Quoted(def_.fields[i].name);
      marks << QStringLiteral("?");
      values << buffer_[i];
    }
    if (inserting) {
      q.prepare("INSERT INTO " + Quoted(def_.name) + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ')');
    } else if (names.isEmpty()) {
      // Nothing written: the statement only proves that the record is still there.
      q.prepare("UPDATE " + Quoted(def_.name) + " SET rowid = rowid WHERE rowid = ?");
    } else {
      // Example: with fields A and B written this builds `SET "A" = ?, "B" = ? WHERE rowid = ?`;
      // the rowid is bound last, after the values.
      q.prepare("UPDATE " + Quoted(def_.name) + " SET " + names.join(" = ?, ") + " = ? WHERE rowid = ?");
    }
    for (const QVariant& v : values) q.addBindValue(v);
    if (!inserting) q.addBindValue(rows_[current_].id);
    if (!q.exec())
      failure = q.lastError().text();
    else if (state_ == TState::Edit && q.numRowsAffected() != 1)
      failure = QStringLiteral("the record no longer exists");
    else
      id = state_ == TState::Insert ? q.lastInsertId().toLongLong() : rows_[current_].id;
  }
  // Commit runs only when the statement succeeded; any failure rolls back, and buffer_ and the
  // state stay as they were.
  if (failure.isEmpty() && !db.commit()) failure = db.lastError().text();
  if (!failure.isEmpty()) {
    db.rollback();
    return Fail(failure);
  }
  error_.clear();
  buffer_.clear();
  written_.clear();
  modified_ = false;
  SetState(TState::Browse);
  QVector<Row> rows;
  // A failed reload is ignored because the record is already stored; rows_ then keeps the old
  // rows, without a new insert.
  if (ReadRows(rows)) rows_ = std::move(rows);
  // The position falls back to current_, clamped to the last row, and is replaced by the row that
  // carries the posted id.
  int index = std::min(current_, int(rows_.size()) - 1);
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) index = i;
  bof_ = eof_ = false;
  MoveTo(index);
  return true;
}

// After an edit the cursor stays put, since rows_ already holds the values Edit re-read. After an
// append it returns to beforeInsert_, clamped to the last row.
void TDbTable::Cancel() {
  if (state_ != TState::Edit && state_ != TState::Insert) return;
  const bool inserting = state_ == TState::Insert;
  buffer_.clear();
  written_.clear();
  modified_ = false;
  SetState(TState::Browse);
  if (inserting) current_ = std::min(beforeInsert_, int(rows_.size()) - 1);
  Q_EMIT DataChange(QString());
}

bool TDbTable::Delete() {
  if (!Active()) return Fail(QStringLiteral("the table is closed"));
  if (readOnly_) return Fail(QStringLiteral("the table is read-only"));
  // During an append, Delete only discards the new record. An edit is cancelled, not posted,
  // before the stored row is deleted.
  if (state_ == TState::Insert) {
    Cancel();
    return true;
  }
  if (state_ == TState::Edit) Cancel();
  if (rows_.isEmpty()) return Fail(QStringLiteral("the table is empty"));
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return Fail(QStringLiteral("the database is not open"));
  if (!db.transaction()) return Fail(db.lastError().text());
  QString failure;
  {
    QSqlQuery q(db);
    q.prepare("DELETE FROM " + Quoted(def_.name) + " WHERE rowid = ?");
    q.addBindValue(rows_[current_].id);
    if (!q.exec())
      failure = q.lastError().text();
    else if (q.numRowsAffected() != 1)
      failure = QStringLiteral("the record no longer exists");
  }
  if (failure.isEmpty() && !db.commit()) failure = db.lastError().text();
  if (!failure.isEmpty()) {
    db.rollback();
    return Fail(failure);
  }
  error_.clear();
  const int at = current_;
  QVector<Row> rows;
  // If the reload fails, the row is removed from the cache so the cursor still matches what is
  // stored.
  if (ReadRows(rows))
    rows_ = std::move(rows);
  else
    rows_.remove(at);
  bof_ = eof_ = rows_.isEmpty();
  // Example: deleting row 4 of 5 leaves 4 rows, so min(4, 3) moves to the new last row.
  MoveTo(rows_.isEmpty() ? -1 : std::min(at, int(rows_.size()) - 1));
  return true;
}

TBookmark TDbTable::Bookmark() const {
  // A record being appended has no rowid yet, so there is nothing to keep.
  if (state_ == TState::Insert || current_ < 0 || current_ >= rows_.size()) return std::nullopt;
  return rows_[current_].id;
}

bool TDbTable::GotoBookmark(const TBookmark& mark) {
  // A null mark is refused before CheckBrowse, so pending edits are left alone.
  if (!mark) return false;
  if (!CheckBrowse()) return false;
  for (int i = 0; i < rows_.size(); ++i) {
    if (rows_[i].id == *mark) {
      bof_ = eof_ = false;
      MoveTo(i);
      return true;
    }
  }
  return false;
}

const QVector<QVariant>* TDbTable::CurrentValues() const {
  // During Edit or Insert reads come from the pending buffer, not from the cached row.
  if (state_ == TState::Edit || state_ == TState::Insert) return &buffer_;
  if (current_ >= 0 && current_ < rows_.size()) return &rows_[current_].values;
  return nullptr;
}

QVariant TDbTable::Value(const QString& field) const {
  const int f = def_.IndexOf(field);
  const QVector<QVariant>* values = CurrentValues();
  return f < 0 || !values ? QVariant() : values->at(f);
}

bool TDbTable::IsNull(const QString& field) const {
  const QVariant v = Value(field);
  return v.isNull() || !v.isValid();
}

QString TDbTable::AsText(const QString& field) const {
  const int f = def_.IndexOf(field);
  return f < 0 ? QString() : TextOf(Value(field), def_.fields[f].type);
}

// The value is converted as Normalized does for an integer field, so a text field holding a number
// also reads as that number.
int TDbTable::AsInteger(const QString& field) const {
  const QVariant v = Value(field);
  if (v.isNull() || !v.isValid()) return 0;
  return Normalized(v, TFieldType::Integer).toInt();
}

double TDbTable::AsReal(const QString& field) const {
  const QVariant v = Value(field);
  if (v.isNull() || !v.isValid()) return 0;
  return Normalized(v, TFieldType::Real).toDouble();
}

// buffer_ and written_ are sized by Edit or Append, which the state check guarantees. The signal
// carries the field's defined name, not the caller's spelling.
bool TDbTable::WriteField(const QString& field, const QVariant& value) {
  if (state_ != TState::Edit && state_ != TState::Insert) return Fail(QStringLiteral("no record is being edited"));
  const int f = def_.IndexOf(field);
  if (f < 0) return Fail("no field " + field);
  buffer_[f] = value;
  written_[f] = true;
  modified_ = true;
  Q_EMIT DataChange(def_.fields[f].name);
  return true;
}

bool TDbTable::SetText(const QString& field, const QString& text) {
  const int f = def_.IndexOf(field);
  if (f < 0) return Fail("no field " + field);
  const TFieldDef& def = def_.fields[f];
  switch (def.type) {
    // Example: with size 5, "Harbour" is stored as "Harbo".
    case TFieldType::Text: return WriteField(field, text.left(def.size));
    case TFieldType::Integer: {
      const QString t = text.trimmed();
      // Blank text clears a number field. Whole numbers use QString::toInt; reals use ParseFloat.
      if (t.isEmpty()) return WriteField(field, QVariant());
      bool ok = false;
      const int i = t.toInt(&ok);
      return ok ? WriteField(field, i) : Fail("'" + text + "' is not a whole number");
    }
    case TFieldType::Real: {
      const QString t = text.trimmed();
      if (t.isEmpty()) return WriteField(field, QVariant());
      const auto d = ParseFloat(t);
      return d ? WriteField(field, *d) : Fail("'" + text + "' is not a number");
    }
  }
  return false;
}

bool TDbTable::SetInteger(const QString& field, int value) {
  const int f = def_.IndexOf(field);
  if (f < 0) return Fail("no field " + field);
  switch (def_.fields[f].type) {
    // Goes through SetText, so the text size limit applies.
    case TFieldType::Text: return SetText(field, QString::number(value));
    case TFieldType::Integer: return WriteField(field, value);
    case TFieldType::Real: return WriteField(field, double(value));
  }
  return false;
}

bool TDbTable::SetReal(const QString& field, double value) {
  const int f = def_.IndexOf(field);
  if (f < 0) return Fail("no field " + field);
  switch (def_.fields[f].type) {
    case TFieldType::Text: return SetText(field, LocaleFloatText(value));
    // Rounded with Nearest before it is stored.
    case TFieldType::Integer: return WriteField(field, int(Nearest(value)));
    case TFieldType::Real: return WriteField(field, value);
  }
  return false;
}

bool TDbTable::Clear(const QString& field) { return WriteField(field, QVariant()); }
