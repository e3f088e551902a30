#pragma once
// The EAD line that ends every PAF file handed to the tax authority ("EAD" and
// the RSA signature of the file's MD5 as hexadecimal), and the small RSA
// toolbox around it: digests, signatures, key pairs, PKCS#12 reading and the
// public key's PEM, XML and OpenSSH forms.
//
// Keys never stay in the component between operations: each one asks for the
// key it needs (events, else ChavePrivadaPadrao, empty by default), uses it and
// releases it. No key is built in and none is ever logged.

#include <cstdint>
#include <functional>
#include <string>

#include "VURuBase.h"
#include "VURuTypes.h"

class EVURuEADException : public Exception {
 public:
  using Exception::Exception;
};

enum TVURuEADDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
enum TVURuEADDgstOutput { outHexa, outBase64, outBinary };

using TVURuEADGetChave = std::function<void(AnsiString& Chave)>;
using TVURuEADOnProgress = std::function<void(std::int64_t PosByte, std::int64_t TotalSize)>;
using TVURuEADCalc = std::function<void(const std::string& Arquivo)>;

// A byte source the digests read from position 0 to its end; the EAD line
// readers also shorten it.
class TVURuFluxoEAD {
 public:
  virtual ~TVURuFluxoEAD() = default;
  virtual std::int64_t Tamanho() const = 0;
  // Up to N bytes at Posicao; fewer only at the end.
  virtual std::size_t Ler(std::int64_t Posicao, char* Destino, std::size_t N) const = 0;
  virtual void Anexar(const AnsiString& Bytes) = 0;
  virtual void Truncar(std::int64_t Tamanho) = 0;
};

class TVURuFluxoMemoriaEAD : public TVURuFluxoEAD {
 public:
  explicit TVURuFluxoMemoriaEAD(AnsiString Dados = "") : Dados(std::move(Dados)) {}
  std::int64_t Tamanho() const override { return static_cast<std::int64_t>(Dados.size()); }
  std::size_t Ler(std::int64_t Posicao, char* Destino, std::size_t N) const override;
  void Anexar(const AnsiString& Bytes) override { Dados += Bytes; }
  void Truncar(std::int64_t T) override { Dados.resize(static_cast<std::size_t>(T)); }
  AnsiString Dados;
};

// A file opened for reading (or reading and writing); others may go on reading it.
class TVURuFluxoArquivoEAD : public TVURuFluxoEAD {
 public:
  TVURuFluxoArquivoEAD(const std::string& Nome, bool Escrita);
  ~TVURuFluxoArquivoEAD() override;
  TVURuFluxoArquivoEAD(const TVURuFluxoArquivoEAD&) = delete;
  TVURuFluxoArquivoEAD& operator=(const TVURuFluxoArquivoEAD&) = delete;
  std::int64_t Tamanho() const override;
  std::size_t Ler(std::int64_t Posicao, char* Destino, std::size_t N) const override;
  void Anexar(const AnsiString& Bytes) override;
  void Truncar(std::int64_t T) override;
  // Pushes what was written to the disk.
  void Descarregar();

 private:
  int fd = -1;
  std::string nome;
};

class TVURuEAD : public TVURuComponent {
 public:
  explicit TVURuEAD(TComponent* AOwner = nullptr);
  ~TVURuEAD() override;

  int GetBufferSize() const { return fBufferSize; }
  void SetBufferSize(int Valor) { fBufferSize = Valor < 1024 ? 1024 : Valor; }

  TVURuEADGetChave OnGetChavePrivada;
  TVURuEADGetChave OnGetChavePublica;
  TVURuEADOnProgress OnProgress;
  // The deployment's default private key (PEM); empty unless it is set.
  AnsiString ChavePrivadaPadrao;

  std::string OpenSSL_Version();
  bool OpenSSL_OldVersion();

  // ---- Digests and signatures ----
  AnsiString CalcularHashArquivo(const std::string& NomeArquivo, TVURuEADDgst Digest, TVURuEADDgstOutput OutputType);
  AnsiString CalcularHash(const AnsiString& AString, TVURuEADDgst Digest, TVURuEADDgstOutput OutputType);
  AnsiString CalcularHash(const TStringList& AStringList, TVURuEADDgst Digest, TVURuEADDgstOutput OutputType);
  AnsiString CalcularHash(const TVURuFluxoEAD& AStream, TVURuEADDgst Digest, TVURuEADDgstOutput OutputType);
  AnsiString CalcularAssinaturaArquivo(const std::string& NomeArquivo, TVURuEADDgst Digest,
                                       TVURuEADDgstOutput OutputType);
  AnsiString CalcularAssinatura(const AnsiString& AString, TVURuEADDgst Digest, TVURuEADDgstOutput OutputType);
  AnsiString CalcularAssinatura(const TStringList& AStringList, TVURuEADDgst Digest, TVURuEADDgstOutput OutputType);
  AnsiString CalcularAssinatura(const TVURuFluxoEAD& AStream, TVURuEADDgst Digest, TVURuEADDgstOutput OutputType);
  bool VerificarAssinatura(const AnsiString& AString, const AnsiString& Assinatura, TVURuEADDgst Digest);
  bool VerificarAssinatura(const TStringList& AStringList, const AnsiString& Assinatura, TVURuEADDgst Digest);
  bool VerificarAssinatura(const TVURuFluxoEAD& AStream, const AnsiString& Assinatura, TVURuEADDgst Digest);
  std::string MD5FromFile(const std::string& APathArquivo);
  std::string MD5FromString(const std::string& AString);

  // ---- EAD ----
  AnsiString CalcularEADArquivo(const std::string& NomeArquivo);
  AnsiString CalcularEAD(const AnsiString& AString);
  AnsiString CalcularEAD(const TStringList& AStringList);
  AnsiString CalcularEAD(const TVURuFluxoEAD& AStream);
  // The signature is made before the file is touched: a signing that fails
  // leaves the file as it was.
  AnsiString AssinarArquivoComEAD(const std::string& NomeArquivo, bool RemoveEADSeExistir);
  AnsiString LeEADArquivo(const std::string& NomeArquivo);
  AnsiString LeEAD(const TVURuFluxoEAD& AStream);
  AnsiString RemoveEADArquivo(const std::string& NomeArquivo);
  AnsiString RemoveEAD(TVURuFluxoEAD& AStream);
  bool VerificarEADArquivo(const std::string& NomeArquivo);
  bool VerificarEAD(const AnsiString& AString);
  bool VerificarEAD(TStringList& AStringList);
  bool VerificarEAD(const TVURuFluxoEAD& AStream, const AnsiString& EAD);

  // ---- Keys ----
  void GerarChaves(AnsiString& AChavePublica, AnsiString& AChavePrivada);
  void LerChavesArquivoPFX(const std::string& AArquivoPFX, const std::string& Senha, AnsiString& AChavePublica,
                           AnsiString& AChavePrivada);
  void LerChavesPFX(const AnsiString& ADadosPFX, const std::string& Senha, AnsiString& AChavePublica,
                    AnsiString& AChavePrivada);
  void CalcularModuloeExpoente(AnsiString& Modulo, AnsiString& Expoente);
  AnsiString CalcularChavePublica();
  AnsiString GerarXMLeECFc(const std::string& NomeSwHouse);
  bool GerarXMLeECFc(const std::string& NomeSwHouse, const std::string& Diretorio);
  AnsiString ConverteXMLeECFcParaOpenSSL(const std::string& ArquivoXML);
  std::string ConverteChavePublicaParaOpenSSH();
  std::string ConverterChavePublicaDeOpenSSH(const std::string& AChavePublicaOpenSSH);

 private:
  struct Chave;
  AnsiString Digerir(const TVURuFluxoEAD& Fonte, std::int64_t Tamanho, TVURuEADDgst Digest, bool Assinar,
                     TVURuEADDgstOutput OutputType, const AnsiString& Sufixo = "");
  void LerChavePrivada();
  void LerChavePublica();
  void LerChaveXML(const std::string& Texto);
  void LiberarChave();
  AnsiString PublicaPEM() const;
  AnsiString PrivadaPEM() const;

  int fBufferSize = 32768;
  void* fChave = nullptr;  // EVP_PKEY*
  std::string fVersao;
  bool fVersaoLida = false, fVersaoAntiga = false;
};
