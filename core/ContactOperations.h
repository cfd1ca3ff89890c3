#pragma once

#include "AdressListBean.h"
#include "HttpRequest.h"

// The dealership's contacts and its description template on the dealer service.
class ContactOperations
{
public:
    // Signed GET "linkman/getlist.api?DVAID=..". Success: the contacts in the reply's order.
    // Transport failure without reply text: "获取联系人失败,请检查网络".
    static void linkmanList(ResultBlock<QList<AdressListBeanPtr>> done, QObject *guard = nullptr);

    // Adds (DVLId empty or "0") or changes a contact: signed GET "linkman/edit.api" with
    // DVLId, LinkmanMobile, LinkmanName, WebChatCode, then DVAID. The values are escaped on a
    // copy: the caller's record is left as it was. Success: message "修改联系人成功". Every
    // transport failure: "编辑联系人失败,请重试". Refusal: Msg.
    static void editLinkManWithDate(const AdressListBean &contact, DoneBlock done, QObject *guard = nullptr);
    // The same request as editLinkManWithDate.
    static void addLinkMan(const AdressListBean &contact, DoneBlock done, QObject *guard = nullptr);

    // Signed GET "dadibasic/getdestpl.api?DVAID=..". Success: the template text; a reply without a
    // template gives the empty text. Transport failure without reply text: "获取模板失败".
    static void getdestpl(ResultBlock<QString> done, QObject *guard = nullptr);

    // POST "dadibasic/savedestpl.api" (POST signature) with the form dvaid, destpl. Success:
    // message "提交模板成功". Transport failure without reply text: "提交模板失败".
    static void savedestplWithDestpl(const QString &templateText, DoneBlock done, QObject *guard = nullptr);

    // The edit query: "?DVLId=..&LinkmanMobile=..&LinkmanName=..&WebChatCode=..&DVAID=..", every
    // value percent-escaped (UTF-8), DVLId "0" when empty.
    static QString editQuery(const AdressListBean &contact, const QString &dvaId);
    static QString listQuery(const QString &dvaId);
    static FormFields templateForm(const QString &templateText, const QString &dvaId);

    static const QString ListFailureText;
    static const QString EditDoneText;
    static const QString EditFailureText;
    static const QString TemplateReadFailureText;
    static const QString TemplateSavedText;
    static const QString TemplateSaveFailureText;
};
