#pragma once
// A record cursor over one table of the route database: open and close, read-only switch,
// navigation in stored order, case-insensitive search, append/edit/post/cancel/delete and
// bookmarks, with fields read and written as text, integer or real.
//
// The rows are read into memory when the table is opened and again after every write, so the
// cursor always shows what is stored. Every write runs in its own transaction and binds its
// values; table and field names come only from the fixed table definitions.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

enum class TFieldType { Text, Integer, Real };

struct TFieldDef {
  QString name;
  TFieldType type = TFieldType::Text;
  int size = 0;  // characters, text fields only
};

struct TTableDef {
  QString name;
  QVector<TFieldDef> fields;
  // Index of a field by name, ignoring letter case; -1 when there is none.
  int IndexOf(const QString& field) const;
};

// A kept position: the stored row's id.
using TBookmark = std::optional<qint64>;

class TDbTable : public QObject {
  Q_OBJECT
 public:
  enum class TState { Inactive, Browse, Edit, Insert };

  // `connection` is the name of an open QSqlDatabase connection (see QSqlDatabase::database).
  TDbTable(const QString& connection, TTableDef def, QObject* parent = nullptr);

  const TTableDef& Def() const { return def_; }
  QString TableName() const { return def_.name; }

  // True when the database holds this table (name compared without regard to case).
  bool Exists() const;
  // Creates the table with its field definitions when it is missing, and adds fields that an
  // existing table lacks. False (see LastError) when that cannot be done.
  bool CreateOrComplete();

  // Reads the rows in stored order and goes to the first. False when the table cannot be read.
  bool Open();
  // Closes the table; changes not posted are discarded.
  void Close();
  bool Active() const { return state_ != TState::Inactive; }
  // Switches between read-only and writable; only while closed (false otherwise).
  bool SetReadOnly(bool readOnly);
  bool ReadOnly() const { return readOnly_; }
  // Reads the rows again and stays on the same record when it still exists. Only in browse
  // state (false while a record is being edited).
  bool Refresh();

  int RecordCount() const { return int(rows_.size()); }
  bool IsEmpty() const { return rows_.isEmpty(); }
  // 1-based number of the current record in stored order; 0 when the table is empty.
  int RecNo() const { return current_ + 1; }

  // Moves post a record that is being edited first; they return false when that post fails
  // (the cursor then stays where it is).
  bool First();
  bool Prior();
  bool Next();
  bool Last();
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }

  // Goes to the first record whose field equals `value` as text, ignoring letter case. When
  // none does, the cursor stays where it was and the answer is false.
  bool Locate(const QString& field, const QString& value);

  // Appends an empty record (state Insert) at the end of the table.
  bool Append();
  // Puts the current record into editing (an empty table appends instead). The record is read
  // again first, so that an edit starts from what is stored now, also when another cursor
  // changed it since this one was opened; false when it no longer exists.
  bool Edit();
  // Stores the record being edited or appended; an edited record stores only the fields
  // written since Edit, so that it never puts back older values of the others. On failure
  // nothing is stored, the state and the values typed stay as they were, and LastError tells why.
  bool Post();
  // Discards the changes; an appended record disappears and the cursor returns.
  void Cancel();
  // Deletes the current record; the cursor moves to the next one (the previous at the end).
  bool Delete();
  TState State() const { return state_; }
  bool Modified() const { return modified_; }

  TBookmark Bookmark() const;
  // Returns to a kept record; false (cursor unchanged) when it no longer exists.
  bool GotoBookmark(const TBookmark& mark);

  // Field values of the current record (or of the record being edited). An unknown field or
  // an empty value reads as "", 0 or 0.0.
  QVariant Value(const QString& field) const;
  bool IsNull(const QString& field) const;
  QString AsText(const QString& field) const;
  int AsInteger(const QString& field) const;
  double AsReal(const QString& field) const;

  // Field writes need state Edit or Insert. Text longer than a text field is cut to its size;
  // text written to a number field must read as a number ("" clears it).
  bool SetText(const QString& field, const QString& text);
  bool SetInteger(const QString& field, int value);
  bool SetReal(const QString& field, double value);
  bool Clear(const QString& field);

  QString LastError() const { return error_; }

 Q_SIGNALS:
  // The current record changed: moved, opened, closed, refreshed (field empty), or one field
  // of it was written (its name).
  void DataChange(const QString& field);
  void StateChange();

 private:
  struct Row {
    qint64 id = 0;
    QVector<QVariant> values;
  };

  // The rows in stored order; with `id`, only that row (none when it is gone).
  bool ReadRows(QVector<Row>& rows, std::optional<qint64> id = std::nullopt);
  bool CheckBrowse();  // posts or drops pending changes before a move
  bool WriteField(const QString& field, const QVariant& value);
  void SetState(TState s);
  void MoveTo(int index);
  bool Fail(const QString& message);
  const QVector<QVariant>* CurrentValues() const;
  QString Quoted(const QString& name) const;

  QString connection_;
  TTableDef def_;
  QVector<Row> rows_;
  int current_ = -1;
  int beforeInsert_ = -1;
  bool bof_ = true, eof_ = true;
  bool readOnly_ = false;
  bool modified_ = false;
  TState state_ = TState::Inactive;
  QVector<QVariant> buffer_;
  QVector<bool> written_;  // fields of buffer_ written since Edit or Append
  QString error_;
};
