#pragma once
// Brazilian states and municipalities by IBGE code, abbreviation or name, from
// the IBGE places web API (JSON), fetched only when missing and kept in sorted
// lists and in a cache file of '|'-separated lines ("VURuIBGE.txt"):
//   state line:        CodUF|UF|Nome|CodRegiao|Regiao|Area|Populacao
//   municipality line: CodMunicipio|Municipio|CodUF|UF|Area|Populacao
// Windows-1252, CR LF; municipalities ascending by code, each state's line before
// its first municipality; a line whose first '|' is its third character is a
// state line.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "VURuBase.h"
#include "VURuHttp.h"

class TVURuIBGE;

class EVURuIBGEException : public Exception {
 public:
  using Exception::Exception;
};

class TVURuIBGEUF : public TObject {
 public:
  TVURuIBGEUF() { Clear(); }
  void Clear();
  std::string GetAsString() const;
  void SetAsString(const std::string& Linha);  // EVURuIBGEException unless 7 fields

  int CodUF = 0;
  std::string UF, Nome, CodRegiao, Regiao;
  double Area = 0;
  std::int32_t Populacao = 0;
  bool CidadesCarregadas = false;
};

class TVURuIBGECidade : public TObject {
 public:
  void Assign(const TVURuIBGECidade& CidadeOrigem);  // all but MunicipioIdx
  std::string GetAsString() const;
  void SetAsString(const std::string& Linha);  // EVURuIBGEException unless 6 fields

  int CodMunicipio = 0;
  std::string Municipio, MunicipioIdx;
  int CodUF = 0;
  std::string UF;
  double Area = 0;
  std::int32_t Populacao = 0;
};

enum TVURuIBGEOrdem { ordIBGENenhuma, ordIBGECodigo, ordIBGENome };

class TVURuIBGEUFs : public TVURuObjectList<TVURuIBGEUF> {
 public:
  explicit TVURuIBGEUFs(TVURuIBGE* AOwner) : fOwner(AOwner) {}
  int Add(TVURuIBGEUF* AObject);
  void SetObjects(int Index, TVURuIBGEUF* AObject);
  void Clear() override;
  void SortCodUF();
  void SortNome();
  int Find(int ACodUF);
  int Find(const std::string& AUF) const;
  int UFToCodUF(const std::string& AUF) const;
  void AddFromJSonStr(const std::string& AJSonStr);
  void ParseJSonStat(const std::string& AJSonStr);

 private:
  TVURuIBGE* fOwner;
  TVURuIBGEOrdem fOrdem = ordIBGENenhuma;
};

class TVURuIBGECidades : public TVURuObjectList<TVURuIBGECidade> {
 public:
  explicit TVURuIBGECidades(TVURuIBGE* AOwner) : fOwner(AOwner) {}
  int Add(TVURuIBGECidade* AObject);
  void SetObjects(int Index, TVURuIBGECidade* AObject);
  void Clear() override;
  void SortByCodMunicipio();
  void SortByMunicipio();
  // Exact: the first equal item or -1; otherwise the first equal item or the
  // position where the key would be inserted.
  int Find(const std::string& AMunicipio, bool Exact = false);
  int Find(int ACodMunicipio, bool Exact = false);
  int Copy(const TVURuIBGECidade& Obj);
  void AddFromJSonStr(const std::string& AJSonStr);
  void ParseJSonStat(const std::string& AJSonStr);

 private:
  TVURuIBGE* fOwner;
  TVURuIBGEOrdem fOrdem = ordIBGENenhuma;
};

using TVURuIBGELerGravarCache = std::function<void(TStringList& ConteudoCache, bool& Tratado)>;

class TVURuIBGE : public TVURuHTTP {
 public:
  explicit TVURuIBGE(TComponent* AOwner = nullptr);
  ~TVURuIBGE() override;

  int BuscarPorCodigo(int ACodMun);
  int BuscarPorcUF(int AcUF);
  int BuscarPorUF(const std::string& AUF);
  int BuscarPorNome(const std::string& ACidade, const std::string& AUF = "", bool Exata = false);

  void ObterUFs();
  void ObterCidades();
  void ObterCidades(int ACodUF);
  void ObterCidades(const std::string& AUF);
  int UFToCodUF(const std::string& AUF);

  void ObterEstatisticasUF();
  void ObterEstatisticasCidade(int ACodMunicipio);
  void ObterEstatisticasCidades(const std::string& ListaMunicipios);
  void ObterEstatisticasCidadesUF(int ACodUF);
  void ObterEstatisticasCidadesUF(const std::string& AUF);

  void CarregarCache();
  void SalvarCache();
  void SalvarCidades(std::ostream& AStream);
  void SalvarCidades(TStringList& AStringList);
  void SalvarCidades(const std::string& AFile, bool Overwrite = false);

  // A bare file name is taken in the program's folder when read, and the full
  // name replaces it.
  std::string CacheArquivo();
  void SetCacheArquivo(const std::string& Value) { fCacheArquivo = Value; }
  int CacheDiasValidade = 0;
  bool IgnorarCaixaEAcentos() const { return fIgnorarCaixaEAcentos; }
  void SetIgnorarCaixaEAcentos(bool Value);
  // Where the IBGE places API lives (scheme and host, no final '/').
  std::string URLBase = "https://servicodados.ibge.gov.br";

  TVURuIBGEUFs& ListaUFs() { return *fListaUFs; }
  TVURuIBGECidades& ListaCidades() { return *fListaCidades; }
  TVURuIBGECidades& Cidades() { return *fCidades; }
  TNotifyEvent OnBuscaEfetuada;
  TVURuIBGELerGravarCache OnLerCache, OnGravarCache;

  // The search key of a name under the current folding setting.
  std::string ChaveNome(const std::string& Nome) const;

 private:
  std::string LerTextoResposta();
  void Buscou();
  std::string fCacheArquivo = "VURuIBGE.txt";
  bool fIgnorarCaixaEAcentos = false;
  bool fCacheLido = false;
  bool fAdiarCache = false;  // while a statistics batch runs: the cache is written once at its end
  std::unique_ptr<TVURuIBGEUFs> fListaUFs;
  std::unique_ptr<TVURuIBGECidades> fListaCidades;
  std::unique_ptr<TVURuIBGECidades> fCidades;
};
