// Runs at document creation in every top-level document of a QCefWebPage,
// after the QWebChannel client and before any script of the page.
//
// The channel's transport can reach a document the native side does not
// trust: Chromium puts it into every new document of a page that has a
// channel, and a navigation commits before the native side hears of it. So
// the transport never lies where the page's scripts can take it. This script
// keeps it, tells the native side the address this document was created at
// (read before the page could change anything), and builds the channel only
// when the native side admits that address. The question carries an id only
// this script knows, so a page cannot answer it itself; native scripts carry
// the same id and run only in the document that was admitted with it.
(function () {
    'use strict';
    var Channel = QWebChannel;
    var stringify = JSON.stringify;
    var parse = JSON.parse;
    var defineProperty = Object.defineProperty;
    var address = location.href;
    var words = new Uint32Array(4);
    crypto.getRandomValues(words);
    var token = 'orv-' + Array.prototype.join.call(words, '-');

    // 'waiting' for a transport, 'asking' the native side, 'admitted' or
    // 'refused' (final: this document never gets the objects).
    var state = 'waiting';
    var transport = null;
    var channel = null;

    // What the native side finds at qt.webChannelTransport while it is asked:
    // only the answer carrying this document's id is read.
    var relay = {};
    defineProperty(relay, 'onmessage', {
        value: function (message) {
            var reply;
            try {
                reply = parse(message.data);
            } catch (e) {
                return;
            }
            if (state !== 'asking' || !reply || reply.id !== token)
                return;
            if (reply.data === true)
                admitted();
            else
                refused();
        }
    });

    function ask(newTransport) {
        transport = newTransport;
        state = 'asking';
        try {
            transport.send(stringify({ type: 6, object: '__orvPage', method: 'admit',
                                       args: [address, token], id: token }));
        } catch (e) {
            refused();
        }
    }

    function refused() {
        state = 'refused';
        transport = null;
    }

    // qt.webChannelTransport of this document: the native side sets it each
    // time it offers the channel and deletes it when it withdraws it; the
    // page reads it only once admitted, and can put nothing there itself.
    var present = typeof qt !== 'undefined' && qt && qt.webChannelTransport;
    var isTransport = function (key) { return key === 'webChannelTransport'; };
    var qtObject = new Proxy({}, {
        get: function (target, key) {
            if (!isTransport(key))
                return undefined;
            if (state === 'admitted')
                return transport;
            return state === 'asking' ? relay : undefined;
        },
        set: function (target, key, value) {
            if (isTransport(key) && value && value !== transport && state !== 'refused')
                ask(value);
            return true;
        },
        deleteProperty: function (target, key) {
            if (isTransport(key) && state !== 'refused') {
                state = 'waiting';
                transport = null;
            }
            return true;
        },
        defineProperty: function () { return false; }
    });
    defineProperty(window, 'qt', { value: qtObject });
    // Native scripts for this document; any other document's are dropped.
    defineProperty(window, '__orvRun', {
        value: function (forToken, script) {
            if (state === 'admitted' && forToken === token && typeof script === 'function')
                script();
        }
    });

    // A page written for the client may bring its own callback object; ours
    // only fills the gap, so answers always have somewhere to go.
    function ensureClientApi() {
        if (window.orvClientAPI)
            return;
        var listeners = {};
        window.orvClientAPI = {
            // fn(data) once for the answer of key.
            expect: function (key, fn) { listeners[key] = fn; },
            callback: function (key, data) {
                var fn = listeners[key];
                delete listeners[key];
                if (fn)
                    fn(data);
                window.dispatchEvent(new CustomEvent('orvcallback',
                                                     { detail: { key: key, data: data } }));
            },
            commonNotice: function (type, data) {
                window.dispatchEvent(new CustomEvent('orvnotice',
                                                     { detail: { type: type, data: data } }));
            },
            updateStorageState: function (data) {
                window.dispatchEvent(new CustomEvent('orvstorage', { detail: { data: data } }));
            }
        };
    }

    // A method called without a trailing function gives a Promise of its
    // result, so a page can read a synchronous answer with await.
    function promising(object) {
        var names = Object.keys(object);
        // The channel lists each method also as "name(types)"; the client
        // object's own helpers (unwrapQObject, signalEmitted ...) have no
        // such twin and stay as they are.
        var isMethod = function (name) {
            return names.some(function (other) { return other.indexOf(name + '(') === 0; });
        };
        names.forEach(function (name) {
            var member = object[name];
            if (typeof member !== 'function' || name.indexOf('(') >= 0 || !isMethod(name))
                return;
            object[name] = function () {
                var args = Array.prototype.slice.call(arguments);
                if (args.length && typeof args[args.length - 1] === 'function')
                    return member.apply(object, args);
                return new Promise(function (resolve) {
                    member.apply(object, args.concat([resolve]));
                });
            };
        });
        return object;
    }

    // Notices travel as channel signals, so no native code writes them into
    // script text.
    function forwardNotices(object) {
        if (object.signalCommonNotice)
            object.signalCommonNotice.connect(function (type, data) {
                var api = window.orvClientAPI;
                if (api && typeof api.commonNotice === 'function')
                    api.commonNotice(type, JSON.stringify(data));
            });
        if (object.signalStorageStateChanged)
            object.signalStorageStateChanged.connect(function (data) {
                var api = window.orvClientAPI;
                if (api && typeof api.updateStorageState === 'function')
                    api.updateStorageState(JSON.stringify(data));
            });
    }

    // A registered object always reaches the page under its name: an own
    // property of window, so an element with that id (which the document
    // puts on window too) neither hides it nor is hidden from the document.
    function put(name, object) {
        try {
            defineProperty(window, name, { value: object, writable: true, enumerable: true,
                                           configurable: true });
        } catch (e) {
            // A global variable of the page's own with that name.
            window[name] = object;
        }
    }

    function expose(ready) {
        ensureClientApi();
        var pageSide = ready.objects.__orvPage;
        Object.keys(ready.objects).forEach(function (name) {
            if (name === '__orvPage')
                return;
            var object = ready.objects[name];
            forwardNotices(object);
            put(name, promising(object));
        });
        window.orvBridgesReady = true;
        window.dispatchEvent(new Event('orvbridgesready'));
        if (pageSide)
            pageSide.ready();
    }

    function admitted() {
        state = 'admitted';
        if (channel) {
            // The native side offered the channel again to this same
            // document: the client goes on over the new transport.
            transport.onmessage = channel.transport.onmessage;
            channel.transport = transport;
            return;
        }
        channel = new Channel(transport, expose);
    }

    if (present)
        ask(present);
})();
