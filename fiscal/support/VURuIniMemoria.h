#pragma once
// The in-memory INI object the components read their settings, service tables
// and INI documents through: sections in square brackets, "key=value" lines,
// lines beginning with ";" are comments. Section and key names compare without
// regard to case; their first spelling is kept. Nothing is written back to a file
// unless UpdateFile is called.

#include <string>
#include <unordered_map>
#include <vector>

#include "VURuTypes.h"

class TMemIniFile : public TObject {
 public:
  TMemIniFile() = default;
  // Loads the file when it exists (ANSI, a UTF-8 byte-order mark honoured).
  explicit TMemIniFile(const std::string& FileName);

  const std::string& FileName() const { return fFileName; }

  // Replaces the content by the given lines: each trimmed; empty and ";" lines
  // skipped; "[name]" opens a section; in a section a line with "=" holds a key
  // (trimmed text before the first "=") and its value (trimmed text after it);
  // lines before the first section are ignored.
  void SetStrings(const TStringList& Lines);
  void SetText(const std::string& Text);
  // The content as INI lines ("[section]", "key=value", a blank line between sections).
  void GetStrings(TStringList& Lines) const;
  void Clear() {
    fSecoes.clear();
    fIndice.clear();
  }

  bool SectionExists(const std::string& Section) const;
  bool ValueExists(const std::string& Section, const std::string& Ident) const;
  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default) const;
  // A value that is not a whole number (decimal, or hexadecimal with "0x"/"$") gives the default.
  int ReadInteger(const std::string& Section, const std::string& Ident, int Default) const;
  // "0" is false, any other number true; a value that is not a number gives the default.
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, int Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);

  void ReadSections(TStringList& Strings) const;
  void ReadSection(const std::string& Section, TStringList& Strings) const;        // the keys
  void ReadSectionValues(const std::string& Section, TStringList& Strings) const;  // key=value lines
  void EraseSection(const std::string& Section);
  void DeleteKey(const std::string& Section, const std::string& Ident);

  // Saves the content to FileName (ANSI, CR LF), replacing the file.
  void UpdateFile() const;

 private:
  struct Chave {
    std::string nome, valor;
  };
  // Names are found through their upper-case form, so a document with hundreds
  // of numbered sections is read in linear time.
  struct Secao {
    std::string nome;
    std::vector<Chave> chaves;
    std::unordered_map<std::string, std::size_t> indice;
  };
  const Secao* AcharSecao(const std::string& Section) const;
  Secao& SecaoParaEscrever(const std::string& Section);
  static const Chave* AcharChave(const Secao& s, const std::string& Ident);
  static void GravarChave(Secao& s, const std::string& Ident, const std::string& Value);
  void Reindexar();

  std::string fFileName;
  std::vector<Secao> fSecoes;
  std::unordered_map<std::string, std::size_t> fIndice;
};

// An INI value as a 32-bit whole number, as ReadInteger reads it: decimal, or
// hexadecimal after "$" or "0x"; the default when it is none.
int InteiroIni(const std::string& Texto, int Padrao);
