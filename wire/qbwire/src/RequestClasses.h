#pragma once
// The request classes, each one row of data over the request template.
#include "CLCHttpRequestBase.h"

namespace qebo::qbwire {

QBWIRE_REQUEST_CLASS(CLCHttpRequestSU00S010, u"pfj.CLCHttpRequestSU00S010", {u"sHktg", u"oStHktgInf"},
                     {u"sUserId", u"oStInputUserId"}, {u"sPwd", u"oStInputPwd"})
QBWIRE_REQUEST_CLASS(CLCHttpRequestSU00S020, u"pfj.CLCHttpRequestSU00S020", {u"sHktg", u"oStHktgInf"},
                     {u"sPageNo", u"oStPageNo"}, {u"sNzUsrNo", u"oStNzUsrNo"})
QBWIRE_REQUEST_CLASS(CLCHttpRequestSU00S090, u"pfj.CLCHttpRequestSU00S090", {u"sHktg", u"oStHktgInf"},
                     {u"objSel", u"oStSel"}, {u"objDel", u"oStDel"}, {u"objPageNo", u"oStPageNo"},
                     {u"sFldId", u"oStFldId"}, {u"sFldPwd", u"oStFldPwd"}, {u"sTargetMail", u"oStTargetMail"},
                     {u"sShareUserId", u"oStShareUserId"})
QBWIRE_REQUEST_CLASS(CLCHttpRequestSU00S190, u"pfj.CLCHttpRequestSU00S190", {u"sHktg", u"oStHktgInf"},
                     {u"sPageNo", u"oStPageNo"})
// The server-signature request carries no hand-over value.
QBWIRE_REQUEST_CLASS(CLCHttpRequestXE00S010, u"pfj.CLCHttpRequestXE00S010",
                     {u"sSigTargetId", u"signTargetId"}, {u"sHashValue", u"hashCode"},
                     {u"sSigBase", u"signBaseXml"})

}  // namespace qebo::qbwire
