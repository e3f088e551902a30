#pragma once
// Small services the fiscal-document components share: the exception of the
// fiscal-document layer, the empty XML-Signature template the signer fills, the
// id attribute of an element, the hashCSRT of the technical-responsible group,
// an XML group with its namespace, and the municipality name and code look-ups
// through one shared IBGE look-up.

#include <string>

#include "VURuSSLDgst.h"
#include "VURuTypes.h"

class TVURuIBGE;

class EVURuDFeException : public Exception {
 public:
  explicit EVURuDFeException(const std::string& Msg);  // the message as native text
  static EVURuDFeException CreateDef(const std::string& Msg);  // the message as given

 protected:
  struct Literal {};
  EVURuDFeException(const std::string& Msg, Literal) : Exception(Msg) {}
};

class EVURuDFeExceptionNoPrivateKey : public EVURuDFeException {
 public:
  using EVURuDFeException::EVURuDFeException;
};

bool XmlContemAssinatura(const std::string& AXML);
std::string MontarElementoAssinatura(const std::string& URI, bool ComCertificado,
                                     const std::string& NamespaceExtra = "", TSSLDgst Digest = dgstSHA1);
std::string ExtrairIdDoElemento(const std::string& AXML, const std::string& Elemento,
                                const std::string& Atributo = "Id");
// Base64 of SHA-1 over the token followed by the access key, as ANSI bytes.
std::string CalcularHashCSRT(const std::string& CSRT, const std::string& ChaveAcesso);
std::string ExtrairGrupoComNamespace(const std::string& AXML, const std::string& Tag, const std::string& Namespace);
// The same group, not copied when it is AXML whole (a text that is the group,
// with or without its declaration before it): then AXML itself is answered and
// Copia left alone; otherwise the group is made in Copia, which is answered.
const std::string& GrupoComNamespace(const std::string& AXML, const std::string& Tag, const std::string& Namespace,
                                     std::string& Copia);

// The shared look-up, created on first use; its cache file goes to PastaCache (the
// program's folder when empty) under its current file name ("VURuIBGE.txt").
TVURuIBGE& ObterIBGEGlobal(const std::string& PastaCache = "");
std::string NomeMunicipioPorCodigo(const std::string& UF, int CodigoMunicipio, const std::string& PastaCache = "");
int CodigoMunicipioPorNome(const std::string& Cidade, const std::string& UF, const std::string& PastaCache = "");
