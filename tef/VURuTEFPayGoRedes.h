#pragma once
// The card networks of the PayGo payment manager: the code the manager reports
// for the network that authorised a card turned into what a fiscal document
// needs about it (brand name, acquirer CNPJ, the SAT/NFC-e credential code).
// One read-only table for the whole program, built in, or replaced by a file
// beside the program when a newer list is delivered.

#include <memory>
#include <string>
#include <vector>

class TVURuTEFPayGoRede {
 public:
  TVURuTEFPayGoRede() { Clear(); }
  void Clear();

  int Codigo = 0;
  std::string NomeTrad;   // as the file-exchange manager names it
  std::string NomePGWeb;  // as the PayGo Web library names it (may be empty)
  int CodSATCFe = 0;      // 999 when the table has none
  std::string CNPJ;       // as written in the table, blanks included
};

class TVURuTEFPayGoTabelaRedes {
 public:
  // Empty names take the defaults: "RedesPayGo.txt" beside the program and the
  // built-in table "RedesPayGo".
  explicit TVURuTEFPayGoTabelaRedes(const std::string& AFileName = "", const std::string& AResourceName = "");

  // Empties the table and reads FileName when it exists, else the built-in copy
  // named ResourceName.
  void Load();
  // The first network of the code, or nullptr (the table is read first when needed).
  TVURuTEFPayGoRede* Find(int ACodigo);
  // The first network whose PayGo Web name is the given one, trimmed, without
  // regard to case, or nullptr.
  TVURuTEFPayGoRede* FindPGWeb(const std::string& ANomePGWeb);

  const std::string& FileName() const { return fFileName; }
  // A name of a file that does not exist is refused with "Arquivo: %s não
  // encontrado"; another name makes the next look-up read it.
  void SetFileName(const std::string& Value);
  const std::string& ResourceName() const { return fResourceName; }

  int Count() const { return static_cast<int>(fRedes.size()); }
  int Add(TVURuTEFPayGoRede* Rede);  // takes it over
  TVURuTEFPayGoRede* GetObject(int Index) const { return fRedes.at(static_cast<std::size_t>(Index)).get(); }
  void SetObject(int Index, TVURuTEFPayGoRede* Rede);  // frees the one it replaces
  void Clear() { fRedes.clear(); }

 private:
  void CarregarTexto(const std::vector<std::string>& Linhas);

  std::string fFileName;
  std::string fResourceName;
  bool fLoaded = false;
  std::vector<std::unique_ptr<TVURuTEFPayGoRede>> fRedes;
};

// The built-in copy of a table by its name, or nullptr when there is none.
const char* RecursoRedesPayGo(const std::string& Nome);

// The program's one table, used by the PayGo responses.
TVURuTEFPayGoTabelaRedes& TabelaRedesPayGo();
